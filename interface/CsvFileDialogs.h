#pragma once

#include "library/CsvFilePicker.h"

// Modal file dialogs titled "Export Links as CSV" and "Import Links from CSV", showing only
// CSV files and adding the csv suffix; the save dialog proposes "tovik-links.csv".
class CsvFileDialogs : public CsvFilePicker
{
public:
    std::optional<QString> exportPath() override;
    std::optional<QString> importPath() override;
};
