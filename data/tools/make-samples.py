#!/usr/bin/env python3
"""Writes the sample schedules of the Samples folder and their expected rows.

Each sample is described once below (outline, durations, links); this script
schedules it on the standard calendar (Monday to Friday, 08:00-12:00 and
13:00-17:00) the way Project does for as-soon-as-possible tasks with
finish-to-start links, then writes it as Project XML or MPX, and writes the
canonical rows a reader must give for it to tests/extras/expected/.

Run from anywhere: data/tools/make-samples.py. Existing files are never
overwritten: remove them first to regenerate.
"""
import datetime as dt
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SAMPLES = os.path.join(ROOT, "data", "program", "Samples")
EXPECTED = os.path.join(ROOT, "tests", "extras", "expected")

MINUTES_PER_DAY = 480
MINUTES_PER_WEEK = 2400
WORK_PERIODS = [(8 * 60, 12 * 60), (13 * 60, 17 * 60)]

# unit: (MSPDI code, minutes per unit, elapsed, canonical label, MPX label)
UNITS = {
    "h": (5, 60, False, "hr", "h"),
    "d": (7, MINUTES_PER_DAY, False, "day", "d"),
    "w": (9, MINUTES_PER_WEEK, False, "wk", "w"),
    "ed": (8, 1440, True, "eday", "ed"),
    "ew": (10, 10080, True, "ewk", "ew"),
}


def is_workday(day):
    return day.weekday() < 5


def minute_of_day(t):
    return t.hour * 60 + t.minute


def midnight(t):
    return dt.datetime(t.year, t.month, t.day)


def next_work(t):
    """The first working moment at or after t."""
    while True:
        if is_workday(t):
            m = minute_of_day(t)
            for a, b in WORK_PERIODS:
                if m < a:
                    return midnight(t) + dt.timedelta(minutes=a)
                if a <= m < b:
                    return t
        t = midnight(t) + dt.timedelta(days=1)


def add_work(t, minutes):
    t = next_work(t)
    while True:
        m = minute_of_day(t)
        a, b = next((a, b) for a, b in WORK_PERIODS if a <= m < b)
        if minutes <= b - m:
            return t + dt.timedelta(minutes=minutes)
        minutes -= b - m
        t = next_work(midnight(t) + dt.timedelta(minutes=b))


def work_between(s, f):
    total = 0
    day = midnight(s)
    while day <= f:
        if is_workday(day):
            for a, b in WORK_PERIODS:
                lo = max(s, day + dt.timedelta(minutes=a))
                hi = min(f, day + dt.timedelta(minutes=b))
                if hi > lo:
                    total += int((hi - lo).total_seconds() // 60)
        day += dt.timedelta(days=1)
    return total


def number(v):
    """At most two decimals, half away from zero, trailing zeros dropped."""
    text = "%.2f" % (int(v * 100 + 0.5) / 100.0)
    return text.rstrip("0").rstrip(".")


class Task:
    def __init__(self, tid, level, name, duration=None, preds=(), estimated=False):
        self.id = tid
        self.level = level
        self.name = name
        self.blank = name is None
        self.summary = duration is None and not self.blank
        self.preds = list(preds)
        self.estimated = estimated
        self.amount, self.unit = (0, "d") if duration in (None, "") else duration
        self.children = []
        self.start = self.finish = None
        self.minutes = 0


def parse(lines):
    """Rows of (level, name, duration, preds[, estimated]) with blank rows as None."""
    tasks = []
    for i, row in enumerate(lines, start=1):
        if row is None:
            tasks.append(Task(i, 0, None))
            continue
        level, name, duration, preds = row[:4]
        estimated = len(row) > 4 and row[4]
        tasks.append(Task(i, level, name, duration, preds, estimated))
    stack = []
    for t in tasks:
        if t.blank:
            continue
        while stack and stack[-1].level >= t.level:
            stack.pop()
        if stack:
            stack[-1].children.append(t)
        stack.append(t)
    return tasks


def schedule(tasks, project_start):
    by_id = {t.id: t for t in tasks}
    for t in tasks:  # tasks only link to earlier rows
        if t.blank or t.summary:
            continue
        earliest = max([by_id[p].finish for p in t.preds], default=project_start)
        code, per_unit, elapsed, _, _ = UNITS[t.unit]
        t.minutes = int(round(t.amount * per_unit))
        if t.minutes == 0:
            t.start = t.finish = earliest if t.preds else next_work(earliest)
        elif elapsed:
            t.start = earliest
            t.finish = earliest + dt.timedelta(minutes=t.minutes)
        else:
            t.start = next_work(earliest)
            t.finish = add_work(t.start, t.minutes)

    def roll_up(t):
        if not t.summary:
            return
        for c in t.children:
            roll_up(c)
        t.start = min(c.start for c in t.children)
        t.finish = max(c.finish for c in t.children)
        t.minutes = work_between(t.start, t.finish)
        # Project marks a summary estimated when any task below it is.
        t.estimated = any(c.estimated for c in t.children)
        t.unit = "d"

    for t in tasks:
        if not t.blank and t.level == 1:
            roll_up(t)


def duration_text(t):
    _, per_unit, _, label, _ = UNITS[t.unit]
    value = t.minutes / per_unit
    shown = number(value)
    text = "%s %s%s" % (shown, label, "" if shown == "1" else "s")
    return text + ("?" if t.estimated else "")


def stamp(t):
    return t.strftime("%Y-%m-%d %H:%M")


def canonical(tasks):
    return "".join("%s\t%s\t%s\t%s\n" % (t.name, duration_text(t), stamp(t.start), stamp(t.finish))
                   for t in tasks if not t.blank)


def xsd_duration(minutes):
    return "PT%dH%dM0S" % (minutes // 60, minutes % 60)


def xsd_time(t):
    return t.strftime("%Y-%m-%dT%H:%M:%S")


def outline_numbers(tasks):
    numbers = {}
    counters = []
    for t in tasks:
        if t.blank:
            continue
        del counters[t.level:]
        while len(counters) < t.level:
            counters.append(0)
        counters[t.level - 1] += 1
        numbers[t.id] = ".".join(str(c) for c in counters)
    return numbers


CALENDAR = """\t<Calendars>
\t\t<Calendar>
\t\t\t<UID>1</UID>
\t\t\t<Name>Standard</Name>
\t\t\t<IsBaseCalendar>1</IsBaseCalendar>
\t\t\t<BaseCalendarUID>-1</BaseCalendarUID>
\t\t\t<WeekDays>
%s\t\t\t</WeekDays>
\t\t</Calendar>
\t</Calendars>
"""


def calendar_xml():
    days = ""
    for day_type in range(1, 8):
        working = 2 <= day_type <= 6
        days += "\t\t\t\t<WeekDay>\n\t\t\t\t\t<DayType>%d</DayType>\n" % day_type
        days += "\t\t\t\t\t<DayWorking>%d</DayWorking>\n" % working
        if working:
            days += "\t\t\t\t\t<WorkingTimes>\n"
            for a, b in WORK_PERIODS:
                days += ("\t\t\t\t\t\t<WorkingTime>\n\t\t\t\t\t\t\t<FromTime>%02d:%02d:00</FromTime>\n"
                         "\t\t\t\t\t\t\t<ToTime>%02d:%02d:00</ToTime>\n\t\t\t\t\t\t</WorkingTime>\n"
                         % (a // 60, a % 60, b // 60, b % 60))
            days += "\t\t\t\t\t</WorkingTimes>\n"
        days += "\t\t\t\t</WeekDay>\n"
    return CALENDAR % days


def task_xml(t, uid, outline, level, created, summary_of_project=False):
    unit_code = 21 if t.summary else UNITS[t.unit][0]
    if t.estimated:
        unit_code += 32
    milestone = not t.summary and t.minutes == 0
    fields = [
        ("UID", uid), ("ID", uid), ("Name", escape(t.name)), ("Active", 1), ("Manual", 0),
        ("Type", 1 if t.summary else 0),
        ("IsNull", 0), ("CreateDate", xsd_time(created)), ("WBS", outline),
        ("OutlineNumber", outline), ("OutlineLevel", level), ("Priority", 500),
        ("Start", xsd_time(t.start)), ("Finish", xsd_time(t.finish)),
        ("Duration", xsd_duration(t.minutes)), ("DurationFormat", unit_code),
        ("Work", "PT0H0M0S"), ("ResumeValid", 0), ("EffortDriven", 0), ("Recurring", 0),
        ("OverAllocated", 0), ("Estimated", int(t.estimated)), ("Milestone", int(milestone)),
        ("Summary", int(t.summary)), ("IsSubproject", 0), ("ExternalTask", 0),
        ("EarlyStart", xsd_time(t.start)), ("EarlyFinish", xsd_time(t.finish)),
        ("PercentComplete", 0), ("PercentWorkComplete", 0), ("ActualDuration", "PT0H0M0S"),
        ("RemainingDuration", xsd_duration(t.minutes)), ("ConstraintType", 0),
        ("CalendarUID", -1), ("LevelAssignments", 1), ("LevelingCanSplit", 1),
        ("IgnoreResourceCalendar", 0), ("HideBar", 0), ("Rollup", 0),
    ]
    out = "\t\t<Task>\n" + "".join("\t\t\t<%s>%s</%s>\n" % (k, v, k) for k, v in fields)
    for p in t.preds:
        out += ("\t\t\t<PredecessorLink>\n\t\t\t\t<PredecessorUID>%d</PredecessorUID>\n"
                "\t\t\t\t<Type>1</Type>\n\t\t\t\t<CrossProject>0</CrossProject>\n"
                "\t\t\t\t<LinkLag>0</LinkLag>\n\t\t\t\t<LagFormat>7</LagFormat>\n"
                "\t\t\t</PredecessorLink>\n" % p)
    return out + "\t\t</Task>\n"


def blank_xml(t, created):
    return ("\t\t<Task>\n\t\t\t<UID>%d</UID>\n\t\t\t<ID>%d</ID>\n\t\t\t<Type>0</Type>\n"
            "\t\t\t<IsNull>1</IsNull>\n\t\t\t<CreateDate>%s</CreateDate>\n\t\t</Task>\n"
            % (t.id, t.id, xsd_time(created)))


def mspdi(title, file_name, tasks, created):
    top = Task(0, 0, title)
    top.summary = True
    top.children = [t for t in tasks if not t.blank and t.level == 1]
    top.start = min(t.start for t in top.children)
    top.finish = max(t.finish for t in top.children)
    top.minutes = work_between(top.start, top.finish)
    top.estimated = any(t.estimated for t in tasks if not t.blank)
    numbers = outline_numbers(tasks)
    head = [
        ("SaveVersion", 14), ("Name", escape(file_name)), ("Title", escape(title)),
        ("Company", "Taskgrid samples"), ("Author", "Taskgrid"),
        ("CreationDate", xsd_time(created)), ("LastSaved", xsd_time(created)),
        ("ScheduleFromStart", 1), ("StartDate", xsd_time(top.start)),
        ("FinishDate", xsd_time(top.finish)), ("FYStartDate", 1), ("CriticalSlackLimit", 0),
        ("CurrencyDigits", 2), ("CurrencySymbol", "$"), ("CurrencyCode", "USD"),
        ("CurrencySymbolPosition", 0), ("CalendarUID", 1), ("DefaultStartTime", "08:00:00"),
        ("DefaultFinishTime", "17:00:00"), ("MinutesPerDay", MINUTES_PER_DAY),
        ("MinutesPerWeek", MINUTES_PER_WEEK), ("DaysPerMonth", 20), ("DefaultTaskType", 0),
        ("DefaultFixedCostAccrual", 3), ("DefaultStandardRate", 0), ("DefaultOvertimeRate", 0),
        ("DurationFormat", 7), ("WorkFormat", 2), ("EditableActualCosts", 0),
        ("HonorConstraints", 0), ("InsertedProjectsLikeSummary", 1),
        ("MultipleCriticalPaths", 0), ("NewTasksEffortDriven", 0), ("NewTasksEstimated", 1),
        ("SplitsInProgressTasks", 1), ("SpreadActualCost", 0), ("SpreadPercentComplete", 0),
        ("TaskUpdatesResource", 1), ("FiscalYearStart", 0), ("WeekStartDay", 0),
        ("CurrentDate", xsd_time(created)), ("Autolink", 1), ("NewTaskStartDate", 0),
        ("DefaultTaskEVMethod", 0), ("ProjectExternallyEdited", 0),
        ("ActualsInSync", 1), ("RemoveFileProperties", 0), ("AdminProject", 0),
    ]
    out = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    out += '<Project xmlns="http://schemas.microsoft.com/project">\n'
    out += "".join("\t<%s>%s</%s>\n" % (k, v, k) for k, v in head)
    out += calendar_xml()
    out += "\t<Tasks>\n" + task_xml(top, 0, "0", 0, created)
    for t in tasks:
        out += blank_xml(t, created) if t.blank else task_xml(t, t.id, numbers[t.id], t.level,
                                                               created)
    out += "\t</Tasks>\n</Project>\n"
    return out


def mpx(title, tasks, created):
    def date(t):
        return t.strftime("%a %m/%d/%y %H:%M")

    def mpx_duration(t):
        _, per_unit, _, _, label = UNITS[t.unit]
        return number(t.minutes / per_unit) + label

    start = min(t.start for t in tasks if not t.blank)
    finish = max(t.finish for t in tasks if not t.blank)
    lines = [
        "MPX,Microsoft Project for Windows,4.0,ANSI",
        '10,$,0,2,",",.',
        "11,2,0,1,8.00,40.00,$0.00/h,$0.00/h,1,0",
        "12,0,1,480,/,:,AM,PM,8,0",
        "20,Standard,0,1,1,1,1,1,0",
        "25,1",
    ] + ["25,%d,08:00,12:00,13:00,17:00" % d for d in range(2, 7)] + [
        "25,7",
        "30,%s,Taskgrid samples,,Standard,%s,%s,0,%s" % (title, date(start), date(finish),
                                                        date(created)),
        "60,ID,Unique ID,Name,Duration,Outline Level,Start,Finish,Predecessors",
        "61,90,98,1,40,3,50,51,70",
    ]
    for t in tasks:
        preds = ",".join(str(p) for p in t.preds)
        if "," in preds:
            preds = '"%s"' % preds
        lines.append("70,%d,%d,%s,%s,%d,%s,%s,%s" % (t.id, t.id, t.name, mpx_duration(t), t.level,
                                                     date(t.start), date(t.finish), preds))
    return "\r\n".join(lines) + "\r\n"


HOUSE = [
    (1, "Pre-construction", None, []),
    (2, "Finalise house plans with architect", (5, "d"), []),
    (2, "Obtain building permit", (15, "d"), [2], True),
    (2, "Arrange construction loan", (10, "d"), [2]),
    (2, "Permit and finance in place", (0, "d"), [3, 4]),
    (1, "Site work", None, []),
    (2, "Clear and grade site", (3, "d"), [5]),
    (2, "Set out foundation lines", (4, "h"), [7]),
    (2, "Excavate footings", (2, "d"), [8]),
    (1, "Foundation", None, []),
    (2, "Pour concrete footings", (1, "d"), [9]),
    (2, "Footings curing", (7, "ed"), [11]),
    (2, "Build foundation walls", (4, "d"), [12]),
    (2, "Waterproof foundation", (1, "d"), [13]),
    (2, "Backfill around foundation", (1.5, "d"), [14]),
    (2, "Foundation inspection passed", (0, "d"), [15]),
    None,
    (1, "Framing", None, []),
    (2, "Frame floor system", (3, "d"), [16]),
    (2, "Frame walls", (6, "d"), [19]),
    (2, "Frame roof trusses", (5, "d"), [20]),
    (2, "Sheath roof and walls", (3, "d"), [21]),
    (2, "Framing inspection passed", (0, "d"), [22]),
    (1, "Dry-in", None, []),
    (2, "Install roofing", (4, "d"), [23]),
    (2, "Install windows and exterior doors", (3, "d"), [23]),
    (2, "House wrap and siding", (8, "d"), [26]),
    (1, "Rough-ins", None, []),
    (2, "Rough plumbing", (4, "d"), [25]),
    (2, "Rough electrical", (5, "d"), [25]),
    (2, "HVAC ductwork", (4, "d"), [25], True),
    (2, "Rough-in inspection passed", (0, "d"), [29, 30, 31]),
    (1, "Interior finishes", None, []),
    (2, "Insulation", (3, "d"), [32]),
    (2, "Hang and tape drywall", (10, "d"), [34]),
    (2, "Drywall compound drying", (2, "ed"), [35]),
    (2, "Interior painting", (6, "d"), [36]),
    (2, "Kitchen cabinets and countertops", (5, "d"), [37]),
    (2, "Flooring", (6, "d"), [37]),
    (2, "Finish plumbing and electrical", (4, "d"), [38, 39]),
    (1, "Completion", None, []),
    (2, "Final clean", (2, "d"), [27, 40]),
    (2, "Final inspection & certificate", (1, "d"), [42]),
    (2, "Handover to owners", (0, "d"), [43]),
]

RELEASE = [
    (1, "Release 4.2 planning", None, []),
    (2, "Review feature requests", (6, "h"), []),
    (2, "Agree release scope", (1, "d"), [2]),
    (2, "Scope signed off", (0, "d"), [3]),
    (1, "Development", None, []),
    (2, "Payment provider upgrade", (2, "w"), [4]),
    (2, "Offline mode", (3, "w"), [4]),
    (2, "Accessibility fixes", (6, "d"), [4]),
    (2, "Performance profiling", (12, "h"), [8]),
    (2, "Code review and merge", (3, "d"), [6, 7, 9]),
    (2, "Feature freeze", (0, "d"), [10]),
    (1, "Testing", None, []),
    (2, "Regression test run", (4, "d"), [11]),
    (2, "Security review", (1, "w"), [11], True),
    (2, "Beta programme", (2, "w"), [13]),
    (2, "Fix beta issues", (5, "d"), [15], True),
    (2, "Release candidate approved", (0, "d"), [14, 16]),
    (1, "Documentation", None, []),
    (2, "Update user guide", (4, "d"), [11]),
    (2, "Write release notes", (6, "h"), [11]),
    (2, "Translate release notes", (2, "ed"), [20]),
    (1, "Launch", None, []),
    (2, "Build and sign installers", (3, "h"), [17]),
    (2, "Staged rollout", (1, "ew"), [21, 23]),
    (2, "General availability", (0, "d"), [24]),
    (2, "Post-release review", (2, "h"), [25]),
]

EVENT = [
    (1, "Annual customer day", None, []),
    (2, "Set budget and date", (2, "d"), []),
    (2, "Book venue", (3, "d"), [2]),
    (2, "Venue confirmed", (0, "d"), [3]),
    (2, "Invite speakers", (5, "d"), [4]),
    (2, "Send invitations", (1, "d"), [4]),
    (2, "Registration open", (15, "ed"), [6]),
    (2, "Order catering", (2, "h"), [7]),
    (2, "Print badges and programme", (6, "h"), [5, 8]),
    (2, "Set up venue", (1, "d"), [9]),
    (2, "Customer day", (1, "d"), [10]),
    (2, "Thank-you emails and survey", (3, "h"), [11]),
]

OFFICE = [
    (1, "Office move", None, []),
    (2, "Choose moving company", (3, "d"), []),
    (2, "Plan seating layout", (2, "d"), []),
    (2, "Order new furniture", (1, "d"), [3]),
    (2, "Furniture delivery", (10, "ed"), [4]),
    (2, "Pack offices", (2, "d"), [2]),
    (2, "Move day", (1, "d"), [5, 6]),
    (2, "Set up network and phones", (1, "d"), [7]),
    (2, "Unpack and settle in", (0.5, "d"), [8]),
    (2, "Old office handed back", (0, "d"), [9]),
]

SAMPLES_TO_WRITE = [
    ("House Build.xml", "House Build", HOUSE, dt.datetime(2027, 3, 1, 8)),
    ("Software Release.xml", "Software Release 4.2", RELEASE, dt.datetime(2027, 1, 11, 8)),
    ("Customer Day.xml", "Annual Customer Day", EVENT, dt.datetime(2027, 4, 5, 8)),
    ("Office Move.mpx", "Office Move", OFFICE, dt.datetime(2027, 2, 1, 8)),
]


def write(path, text, encoding):
    with open(path, "x", encoding=encoding, newline="") as f:
        f.write(text)


def main():
    created = dt.datetime(2026, 12, 1, 9)
    os.makedirs(SAMPLES, exist_ok=True)
    os.makedirs(EXPECTED, exist_ok=True)
    for file_name, title, rows, start in SAMPLES_TO_WRITE:
        tasks = parse(rows)
        schedule(tasks, start)
        if file_name.endswith(".mpx"):
            write(os.path.join(SAMPLES, file_name), mpx(title, tasks, created), "cp1252")
        else:
            write(os.path.join(SAMPLES, file_name), mspdi(title, file_name, tasks, created), "utf-8")
        write(os.path.join(EXPECTED, file_name + ".tsv"), canonical(tasks), "utf-8")


if __name__ == "__main__":
    sys.exit(main())
