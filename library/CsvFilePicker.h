#pragma once

#include <QString>

#include <optional>

// Asks the user for the file of a CSV export or import. The application hands in modal file
// dialogs; tests hand in a stand-in.
class CsvFilePicker
{
public:
    static constexpr const char *exportTitle = "Export Links as CSV";
    static constexpr const char *importTitle = "Import Links from CSV";
    static constexpr const char *nameFilter = "CSV files (*.csv)";
    static constexpr const char *defaultFileName = "tovik-links.csv";

    virtual ~CsvFilePicker() = default;
    // The file to write, or none when the user cancelled.
    virtual std::optional<QString> exportPath() = 0;
    // The file to read, or none when the user cancelled.
    virtual std::optional<QString> importPath() = 0;
};
