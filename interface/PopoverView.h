#pragma once

#include "interface/Environment.h"

#include <QEasingCurve>
#include <QWidget>

#include <optional>

class CustomButton;
class LinkTableView;
class NewLinkView;
class QGraphicsOpacityEffect;
class QLabel;
class QToolButton;
class QVariantAnimation;
class ToastOverlay;

// The screen in the tray's popover: the title with the QR scan button, every saved link under
// "Recent Links", and "Add new link", which lays the new-link form over the whole screen. The
// toast shows above everything. Links and categories are read again each time it is shown.
class PopoverView : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverView(const Environment &env, QWidget *parent = nullptr);

    // Lets the user capture a region of the screen and saves the text of the first QR code in
    // it as a link labelled "Scanned" in the default category; every outcome is a toast.
    // A press while a scan runs is ignored.
    void scanQRCode();

    // Whether the new-link form lies over the screen (it may still be fading in or out).
    bool showCreateLink() const { return m_showCreateLink; }

    QToolButton *scanButton() const { return m_scanButton; }
    CustomButton *addLinkButton() const { return m_addLinkButton; }
    LinkTableView *linkTable() const { return m_linkTable; }
    NewLinkView *newLinkView() const { return m_newLinkView; }
    // The form's opacity: 0 gone, 1 fully shown.
    qreal formOpacity() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showLinks();
    void setShowCreateLink(bool show, const QEasingCurve &easing, int durationMs);
    void setFormOpacity(qreal opacity);

    Environment m_environment;
    QToolButton *m_scanButton;
    QLabel *m_heading;
    LinkTableView *m_linkTable;
    CustomButton *m_addLinkButton;
    NewLinkView *m_newLinkView;
    QGraphicsOpacityEffect *m_formEffect;
    QVariantAnimation *m_formAnimation;
    ToastOverlay *m_toastOverlay;
    bool m_showCreateLink = false;
    bool m_scanning = false;
    bool m_linksOutdated = true;
    // The links' revision the list shows; none before it shows any.
    std::optional<quint64> m_shownRevision;
};
