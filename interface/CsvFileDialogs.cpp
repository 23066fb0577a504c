/*
 * Asks the user for a CSV path through a modal QFileDialog, one set up for saving and one for
 * opening an existing file. Both share one runner that sets the filter and suffix and turns the
 * outcome into an optional path.
 */
#include "interface/CsvFileDialogs.h"

#include <QFileDialog>

namespace {

std::optional<QString> run(QFileDialog &dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilter(QLatin1String(CsvFileDialogs::nameFilter));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancel or closing the dialog gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no path, or an empty one, also counts as no choice.
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

std::optional<QString> CsvFileDialogs::exportPath()
{
    QFileDialog dialog(nullptr, QLatin1String(exportTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(QLatin1String(defaultFileName));
    return run(dialog);
}

std::optional<QString> CsvFileDialogs::importPath()
{
    QFileDialog dialog(nullptr, QLatin1String(importTitle));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // One existing file: no folders, no multiple selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}
