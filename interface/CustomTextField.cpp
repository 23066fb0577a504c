#include "interface/CustomTextField.h"

#include "interface/CaptionLabel.h"
#include "interface/FieldFrame.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace {

// The line edit's own menu names its actions only by their (translated) titles, followed by a
// tab and the shortcut.
QAction *standardPasteAction(const QMenu *menu)
{
    const QString title = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) == title)
            return action;
    }
    return nullptr;
}

}

CustomTextField::CustomTextField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_caption(new CaptionLabel(label, this))
    , m_edit(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_caption);
    layout->addWidget(m_edit);

    m_edit->setPlaceholderText(tr("Insert %1...").arg(label.toLower()));
    // QLineEdit's default limit of 32767 characters would cut a long address short, shown and
    // then stored so by the next keystroke.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // The field's own frame and background give way to the shared field look, painted here
    // behind it; every other colour of the field stays the palette's.
    m_edit->setFrame(false);
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editPalette);
    // The text is centred in the field's height, as in a picker's.
    m_edit->setTextMargins(FieldFrame::padding, 0, FieldFrame::padding, 0);
    m_edit->setFixedHeight(FieldFrame::height(m_edit->fontMetrics()));
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::textEdited, this, &CustomTextField::textEdited);
}

QString CustomTextField::label() const
{
    return m_caption->text();
}

QString CustomTextField::text() const
{
    return m_edit->text();
}

void CustomTextField::setText(const QString &text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void CustomTextField::pasteReplacing(bool fromSelection)
{
    const QMimeData *data =
        QGuiApplication::clipboard()->mimeData(fromSelection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!data || !data->hasText())
        return;
    const QString pasted = data->text();
    m_edit->setText(pasted);
    emit textEdited(pasted);
}

void CustomTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FieldFrame::paint(painter, m_edit->geometry(), palette(), m_edit->hasFocus());
}

// Every paste route of the line edit (keys, context menu, middle click) is taken over here so
// that a paste replaces the whole content instead of inserting at the caret.
bool CustomTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focus ring is drawn behind the field.
        update();
        break;
    case QEvent::FontChange:
        m_edit->setFixedHeight(FieldFrame::height(m_edit->fontMetrics()));
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::Paste))
            break;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
        } else if (!m_edit->isReadOnly()) {
            pasteReplacing();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            break;
        if (!m_edit->isReadOnly() && m_edit->rect().contains(mouse->position().toPoint()))
            pasteReplacing(true);
        return true;
    }
    case QEvent::ContextMenu: {
        auto *contextEvent = static_cast<QContextMenuEvent *>(event);
        QMenu *menu = m_edit->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction *paste = standardPasteAction(menu)) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this] { pasteReplacing(); });
        }
        menu->popup(contextEvent->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
