/*
 * Implements the spreadsheet automation interface over the in-memory workbook library, writing
 * files only when the application is made visible. The application owns a shared state of
 * workbooks; the Workbooks, Workbook, Sheets and Sheet objects it returns are wrappers built on
 * each call that refer to that state, to a book, or to a sheet id within a book. Showing the
 * application saves every book not yet handed over, records where each one went so that Workbook
 * name and path can report it, and may open it on the desktop. Library errors become Failures that
 * keep their numbers.
 */
#include "nativespreadsheet.h"

#include "shell/failure.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"
#include "workbook/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

namespace taskgrid::convert {

namespace {

using Book = std::shared_ptr<workbook::Workbook>;

// Every workbook failure reaches the run as a Failure with its number.
template <class F> auto translated(F&& f) -> decltype(f())
{
    // Only workbook::Error is translated; any other exception passes through unchanged.
    try {
        return f();
    } catch (const workbook::Error& e) {
        throw app::Failure(e.number(), QString::fromUtf8(e.what()));
    }
}

// The workbook takes UTF-8 paths on every platform, with the platform's
// separators (the path it gives back is shown).
std::string local(const QString& path)
{
    // On Windows "C:/out/Book1.xlsx" becomes "C:\out\Book1.xlsx"; elsewhere the separators already
    // match.
    return QDir::toNativeSeparators(path).toStdString();
}

// "A1", "$B$7": one cell, as Range takes it.
std::pair<int, int> parseCellReference(const QString& reference)
{
    // Accepts an optional $ before one to three letters and before one to seven digits, after
    // trimming spaces; "A1:B2" or "R1C1" fails with 1004.
    static const QRegularExpression cellRef(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const QRegularExpressionMatch m = cellRef.match(reference.trimmed());
    if (!m.hasMatch())
        throw app::Failure(1004, QStringLiteral("Not a cell reference: \"%1\"").arg(reference));
    int column = 0;
    // Letters count in base 26 from A = 1: "AB" gives 1, then 1 * 26 + 2 = 28. So "$B$7" returns
    // row 7, column 2.
    for (const QChar c : m.captured(1).toUpper())
        column = column * 26 + (c.unicode() - 'A' + 1);
    return {m.captured(2).toInt(), column};
}

// Names one sheet by its id in a shared book; every call goes straight to the book, so a renamed
// or deleted sheet is seen by all wrappers.
class NativeSheet : public Sheet
{
public:
    NativeSheet(Book book, workbook::SheetId id) : m_book(std::move(book)), m_id(id) {}

    QString name() override
    {
        return translated([&] { return QString::fromStdString(m_book->name(m_id)); });
    }
    void setName(const QString& name) override
    {
        translated([&] { m_book->rename(m_id, name.toStdString()); });
    }
    void Delete() override
    {
        translated([&] { m_book->remove(m_id); });
    }
    void Select() override
    {
        translated([&] { m_book->activate(m_id); });
    }
    void setCell(int row, int column, const Value& value) override
    {
        translated([&] { m_book->setCell(m_id, row, column, value); });
    }
    void columnsAutoFit() override
    {
        translated([&] { m_book->autoFitColumns(m_id); });
    }
    void rangeSelect(const QString& reference) override
    {
        const auto [row, column] = parseCellReference(reference);
        translated([&] { m_book->selectCell(m_id, row, column); });
    }
    // A fixed limit, which the run's one-sheet mode uses to stop before writing past the last row.
    int rowsCount() override { return workbook::kMaxRows; }

    // Exposed so that add can check that a sheet belongs to the same book.
    workbook::SheetId id() const { return m_id; }
    const Book& book() const { return m_book; }

private:
    Book m_book;
    workbook::SheetId m_id;
};

class NativeSheets : public Sheets
{
public:
    explicit NativeSheets(Book book) : m_book(std::move(book)) {}

    int count() override { return m_book->sheetCount(); }
    std::shared_ptr<Sheet> item(int index) override
    {
        return translated(
            [&] { return std::make_shared<NativeSheet>(m_book, m_book->sheetAt(index)); });
    }
    // A name that is not found fails with the library's no-such-sheet number, raised here rather
    // than by the library.
    std::shared_ptr<Sheet> item(const QString& name) override
    {
        const auto id = m_book->findSheet(name.toStdString());
        if (!id)
            throw app::Failure(workbook::kNoSuchSheet,
                               QStringLiteral("There is no sheet named \"%1\"").arg(name));
        return std::make_shared<NativeSheet>(m_book, *id);
    }
    std::shared_ptr<Sheet> add(const std::shared_ptr<Sheet>& after) override
    {
        // Only a sheet wrapper of this very book, compared by book pointer, can anchor a new
        // sheet; anything else fails with 1004.
        const auto* sheet = dynamic_cast<const NativeSheet*>(after.get());
        if (!sheet || sheet->book() != m_book)
            throw app::Failure(1004, QStringLiteral("A new sheet can only follow a sheet of the "
                                                    "same workbook"));
        return translated(
            [&] { return std::make_shared<NativeSheet>(m_book, m_book->addAfter(sheet->id())); });
    }

private:
    Book m_book;
};

// Shared by the application and every wrapper it hands out. books keeps add order, which gives
// each book its BookN number; files is keyed by book address.
struct ApplicationState
{
    std::vector<Book> books;
    std::size_t handedOver = 0; // books before this index were written already
    std::map<const workbook::Workbook*, QString> files; // where the hand-over wrote each book
};

class NativeWorkbook : public Workbook
{
public:
    NativeWorkbook(Book book, std::shared_ptr<ApplicationState> state)
        : m_book(std::move(book)), m_state(std::move(state))
    {}
    std::shared_ptr<Sheet> ActiveSheet() override
    {
        return std::make_shared<NativeSheet>(m_book, m_book->activeSheet());
    }
    std::shared_ptr<Sheets> sheets() override { return std::make_shared<NativeSheets>(m_book); }
    // Before a save the name is "Book" plus the book's 1-based position, so the second book added
    // is "Book2"; after a save it is the written file's name.
    QString name() override
    {
        const QString file = savedAs();
        if (file.isEmpty()) {
            const auto it = std::find(m_state->books.begin(), m_state->books.end(), m_book);
            return QStringLiteral("Book%1").arg(it - m_state->books.begin() + 1);
        }
        return QFileInfo(file).fileName();
    }
    QString path() override
    {
        const QString file = savedAs();
        // Empty until the book is saved, which the run reads as nothing having been written.
        return file.isEmpty() ? QString()
                              : QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    }

private:
    QString savedAs() const
    {
        const auto it = m_state->files.find(m_book.get());
        return it == m_state->files.end() ? QString() : it->second;
    }

    Book m_book;
    std::shared_ptr<ApplicationState> m_state;
};

class NativeWorkbooks : public Workbooks
{
public:
    explicit NativeWorkbooks(std::shared_ptr<ApplicationState> state) : m_state(std::move(state)) {}
    // Appends an empty book; the run then takes the newest one as item(count()).
    void add() override { m_state->books.push_back(std::make_shared<workbook::Workbook>()); }
    int count() override { return static_cast<int>(m_state->books.size()); }
    std::shared_ptr<Workbook> item(int index) override
    {
        // An index outside 1 to count() fails with the library's no-such-sheet number.
        if (index < 1 || index > count())
            throw app::Failure(workbook::kNoSuchSheet,
                               QStringLiteral("There is no workbook number %1").arg(index));
        return std::make_shared<NativeWorkbook>(m_state->books[static_cast<std::size_t>(index - 1)],
                                                m_state);
    }

private:
    std::shared_ptr<ApplicationState> m_state;
};

} // namespace

// Holds a reference to its factory, whose output settings and written list every save uses, so the
// factory must outlive it.
class NativeSpreadsheetApplication : public SpreadsheetApplication
{
public:
    explicit NativeSpreadsheetApplication(NativeSpreadsheetApplicationFactory& factory)
        : m_factory(factory), m_state(std::make_shared<ApplicationState>())
    {}

    std::shared_ptr<Workbooks> workbooks() override
    {
        return std::make_shared<NativeWorkbooks>(m_state);
    }
    // Applies to the books that exist now; a book added later keeps the library's own setting.
    void setDisplayAlerts(bool on) override
    {
        // Deleting asks nobody here; the setting is kept for what reads it.
        for (const Book& b : m_state->books)
            b->setDisplayAlerts(on);
    }
    void setVisible(bool visible) override
    {
        // Hiding does nothing; only showing triggers the hand-over.
        if (!visible)
            return;
        // Each workbook is handed over once, even when shown again.
        while (m_state->handedOver < m_state->books.size()) {
            // The index advances before the save, so a book whose save throws is not tried again
            // on a later call, and has no entry in files.
            const Book book = m_state->books[m_state->handedOver++];
            const QString written = save(*book);
            m_state->files[book.get()] = written;
            // The desktop is asked only when the factory's m_open is set; a failed open still
            // leaves the file written and recorded.
            if (m_factory.m_open && !m_factory.m_desktop.openUrl(QUrl::fromLocalFile(written)))
                throw app::Failure(
                    1004, QStringLiteral("The workbook was saved as %1 but could not be opened")
                              .arg(written));
        }
    }
    QString defaultValue() override
    {
        return NativeSpreadsheetApplicationFactory::applicationName();
    }

private:
    // Writes the book where the factory says; the path written.
    QString save(workbook::Workbook& book)
    {
        // The factory's output-file service when one was given, otherwise the system one.
        workbook::OutputFiles& files =
            m_factory.m_files ? *m_factory.m_files : workbook::systemOutputFiles();
        QString written;
        // A fixed output file takes precedence over the folder, and m_replace decides whether an
        // existing file may be overwritten.
        if (!m_factory.m_outputFile.isEmpty()) {
            translated(
                [&] { book.save(local(m_factory.m_outputFile), m_factory.m_replace, files); });
            written = m_factory.m_outputFile;
        } else {
            const QString folder = m_factory.m_outputFolder;
            // The folder and any missing parents are created first; failure to create them is
            // reported as path not found.
            if (!QDir().mkpath(folder))
                throw app::Failure(
                    workbook::kPathNotFound,
                    QStringLiteral("Path not found: cannot create the folder %1").arg(folder));
            const std::string path = translated([&] {
                // The name generator yields Book1.xlsx, Book2.xlsx and so on for the library to
                // choose from in the folder.
                return book.saveAsNextFree(
                    local(folder), [](int n) { return "Book" + std::to_string(n) + ".xlsx"; },
                    files);
            });
            written = QString::fromStdString(path);
        }
        // The factory lists every file written by any application it created, in the order they
        // were written.
        m_factory.m_written.append(written);
        return written;
    }

    NativeSpreadsheetApplicationFactory& m_factory;
    std::shared_ptr<ApplicationState> m_state;
};

// With no output file set, books are saved under outputFolder.
NativeSpreadsheetApplicationFactory::NativeSpreadsheetApplicationFactory(app::Desktop& desktop,
                                                                         QString outputFolder)
    : m_desktop(desktop), m_outputFolder(std::move(outputFolder))
{}

std::unique_ptr<SpreadsheetApplication> NativeSpreadsheetApplicationFactory::create()
{
    return std::make_unique<NativeSpreadsheetApplication>(*this);
}

std::unique_ptr<SpreadsheetApplication> NativeSpreadsheetApplicationFactory::attachRunning()
{
    // There is never a running application to attach to, so this always fails with 429.
    throw app::Failure(429, QStringLiteral("No running spreadsheet application: Taskgrid writes "
                                           "its workbooks itself"));
}

// Applies to books handed over after this call; saves already made keep their paths.
void NativeSpreadsheetApplicationFactory::setOutputFile(const QString& path, bool replace)
{
    m_outputFile = path;
    m_replace = replace;
}

QString NativeSpreadsheetApplicationFactory::applicationName()
{
    return QStringLiteral("Taskgrid workbook writer");
}

} // namespace taskgrid::convert
