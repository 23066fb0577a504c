#pragma once

#include "interface/Environment.h"
#include "platform/BundleInfo.h"

#include <QWidget>

class QLabel;
class QPushButton;
class ToastOverlay;

// The settings window's content, 350 wide: CSV import, CSV export and the version line, with the
// shared toast over it. The import stores what the file holds (see LinkImport); the export
// writes the links as they are at the press and shows nothing.
//
// From the keyboard: Tab moves between the two buttons, whose focus frame shows from the start
// (the window opens with the focus on the first one); Return, Enter and Space press them, and
// Escape closes the window.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 350;

    // bundleInfo: where the version line comes from (this build's own by default).
    explicit SettingsView(const Environment &env, QWidget *parent = nullptr, const BundleInfo &bundleInfo = BundleInfo());

    // "Version <short version> (<build number>)", each "Unknown" when missing or not text.
    static QString versionText(const BundleInfo &bundleInfo);

    void importCSV();
    void exportCSV();

    QPushButton *importButton() const { return m_importButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    QLabel *versionLabel() const { return m_versionLabel; }
    ToastOverlay *toastOverlay() const { return m_toastOverlay; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLayout *section(const QString &heading, QPushButton *button);

    Environment m_environment;
    QPushButton *m_importButton;
    QPushButton *m_exportButton;
    QLabel *m_versionLabel;
    ToastOverlay *m_toastOverlay;
};
