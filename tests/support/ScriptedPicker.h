#pragma once

#include "library/CsvFilePicker.h"

// Answers the CSV file dialogs with a fixed path (or a cancel) and counts the calls.
class ScriptedPicker : public CsvFilePicker
{
public:
    std::optional<QString> exportPath() override
    {
        ++exportCalls;
        return answer;
    }
    std::optional<QString> importPath() override
    {
        ++importCalls;
        return answer;
    }
    std::optional<QString> answer;
    int exportCalls = 0;
    int importCalls = 0;
};
