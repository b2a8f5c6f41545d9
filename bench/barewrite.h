/*
 * Reads the non-blank tasks of the given schedule files into plain rows, then times writing those
 * rows, under a header row, into an .xlsx through libxlsxwriter directly. readRows runs first and
 * is not timed, so the seconds from bareWrite cover only creating the workbook, writing the cells
 * and closing it.
 */
#pragma once

#include "schedule/reader.h"
#include "schedule/rows.h"
#include "workbook/celltext.h"

#include <xlsxwriter.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The yardstick the conversion is measured against: the same four cells of
// every task written straight into libxlsxwriter, the rows read beforehand.
namespace taskgrid::bench {

struct Row
{
    std::string name, duration;
    // Date serials from workbook::serialNumber; empty when the task has no date or no serial comes
    // back, and then that cell is left unwritten.
    std::optional<double> start, finish;
};

inline std::vector<Row> readRows(const std::vector<std::string>& files)
{
    std::vector<Row> rows;
    for (const std::string& f : files) {
        const schedule::ReadResult r = schedule::readScheduleFile(f);
        // Files the reader fails on are skipped without a message, so the rows cover readable
        // files only.
        if (!r.ok())
            continue;
        for (const schedule::Task& t : r.schedule->tasks) {
            if (t.blank)
                continue;
            const auto serial = [](const std::optional<schedule::DateTime>& d) {
                return d ? workbook::serialNumber(*d) : std::nullopt;
            };
            rows.push_back({t.name, t.duration ? schedule::formatDuration(*t.duration) : "",
                            serial(t.start), serial(t.finish)});
        }
    }
    return rows;
}

inline double bareWrite(const std::vector<Row>& rows, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format_index(date, 22);
    const char* headers[] = {"Task Name", "Duration", "Start Date", "Finish Date"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
    // Row 0 holds the headers, so tasks start at row 1.
    lxw_row_t r = 1;
    for (const Row& row : rows) {
        worksheet_write_string(sheet, r, 0, row.name.c_str(), nullptr);
        worksheet_write_string(sheet, r, 1, row.duration.c_str(), nullptr);
        if (row.start)
            worksheet_write_number(sheet, r, 2, *row.start, date);
        if (row.finish)
            worksheet_write_number(sheet, r, 3, *row.finish, date);
        ++r;
    }
    // libxlsxwriter assembles and saves the file on close, so that cost falls inside the timed
    // span.
    workbook_close(book);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace taskgrid::bench
