#pragma once

#include <QString>

#include <optional>

// The save and open panels of the CSV export and import; tests put a stand-in in their place.
class CsvFilePicker
{
public:
    virtual ~CsvFilePicker() = default;
    // The file to write, or none when the user cancelled.
    virtual std::optional<QString> exportPath() = 0;
    // The file to read, or none when the user cancelled.
    virtual std::optional<QString> importPath() = 0;
};

// Modal QFileDialogs with the Part's titles, the name filter "CSV files (*.csv)" and the
// default suffix csv; the save dialog proposes "tovik-links.csv".
class DialogCsvFilePicker : public CsvFilePicker
{
public:
    static constexpr const char *exportTitle = "Export Links as CSV";
    static constexpr const char *importTitle = "Import Links from CSV";
    static constexpr const char *nameFilter = "CSV files (*.csv)";
    static constexpr const char *defaultFileName = "tovik-links.csv";

    std::optional<QString> exportPath() override;
    std::optional<QString> importPath() override;
};
