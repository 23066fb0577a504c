/*
 * Shows one link as a row: a category pill and label field on the first line, the address field
 * and creation date below, then open, copy and delete buttons. appear fills the row for a link,
 * and setLink refreshes only the pill and date from a link. Return in either field checks the text
 * and writes it through the link view model, which re-reads the list, and the outcome is shown as
 * a toast. The pill opens a menu of categories, and its context menu adds a rename entry. Each
 * menu entry captures the link's id at the moment it is built.
 */
#include "interface/LinkCellView.h"

#include "interface/CategoryColors.h"
#include "interface/Icons.h"
#include "interface/LinkCategoryPill.h"
#include "interface/Mnemonics.h"
#include "interface/PaletteFollower.h"
#include "interface/SymbolButton.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/UrlReference.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Borderless, backgroundless, and long enough for any stored text: QLineEdit's default limit of
// 32767 characters would cut a long address short and store the cut text on Return.
QLineEdit *plainField(const QString &placeholder, const QFont &font, QWidget *parent)
{
    // The returned field is owned by parent.
    auto *field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setFont(font);
    field->setMaxLength(std::numeric_limits<int>::max());
    // Reached by a click, never by Tab.
    field->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = field->palette();
    // A transparent base lets the row's own background show behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    field->setTextMargins(0, 0, 0, 0);
    return field;
}

QToolButton *iconButton(const QString &objectName, QWidget *parent)
{
    auto *button = new SymbolButton(parent);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

LinkCellView::LinkCellView(const Environment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_pill(new LinkCategoryPill(this))
    , m_labelField(plainField(QStringLiteral("Insert label..."), SystemFonts::font(font(), 15, QFont::Medium), this))
    , m_addressField(plainField(QStringLiteral("Insert url..."), SystemFonts::font(font(), 14), this))
    , m_dateLabel(new QLabel(this))
{
    // The cell needs the link view model, category view model and toast centre throughout; each
    // must be set.
    Q_ASSERT(m_environment.linkViewModel && m_environment.categoryViewModel && m_environment.toastCenter);
    m_pill->setObjectName(QStringLiteral("categoryPill"));
    m_pill->setContextMenuPolicy(Qt::CustomContextMenu);
    m_labelField->setObjectName(QStringLiteral("labelField"));
    m_addressField->setObjectName(QStringLiteral("addressField"));

    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setFont(SystemFonts::font(font(), 12));
    PaletteFollower::useSecondaryText(m_dateLabel);

    QColor deleteTint = SystemColors::red();
    // The delete icon keeps a fixed red at 80 % opacity; the open and copy icons are re-tinted
    // from the palette given to the callback below.
    deleteTint.setAlphaF(0.8f);
    QToolButton *openButton = iconButton(QStringLiteral("openButton"), this);
    QToolButton *copyButton = iconButton(QStringLiteral("copyButton"), this);
    QToolButton *deleteButton = iconButton(QStringLiteral("deleteButton"), this);
    deleteButton->setIcon(Icons::icon(QStringLiteral("trash"), deleteTint));
    PaletteFollower::follow(this, [openButton, copyButton](const QPalette &palette) {
        const QColor secondary = SystemColors::secondaryLabel(palette);
        openButton->setIcon(Icons::icon(QStringLiteral("rectangle.portrait.and.arrow.forward"), secondary));
        copyButton->setIcon(Icons::icon(QStringLiteral("doc.on.doc"), secondary));
    });

    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    firstLine->addWidget(m_pill);
    firstLine->addWidget(m_labelField);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addLayout(firstLine);
    texts->addWidget(m_addressField);
    texts->addWidget(m_dateLabel);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(openButton);
    buttons->addWidget(copyButton);
    buttons->addWidget(deleteButton);
    auto *row = new QHBoxLayout(this);
    // Eight pixels above and below each row.
    row->setContentsMargins(0, 8, 0, 8);
    // The texts take all spare width, while the buttons keep their own size at the right.
    row->addLayout(texts, 1);
    row->addLayout(buttons);

    // The cell's focusable controls in visual order, first line first, then the buttons left to
    // right.
    m_focusStops = {m_pill, m_labelField, m_addressField, openButton, copyButton, deleteButton};

    connect(m_labelField, &QLineEdit::returnPressed, this, &LinkCellView::submitLabel);
    connect(m_addressField, &QLineEdit::returnPressed, this, &LinkCellView::submitURL);
    connect(m_pill, &QAbstractButton::clicked, this, &LinkCellView::showCategoryMenu);
    connect(m_pill, &QWidget::customContextMenuRequested, this, &LinkCellView::showContextMenu);
    connect(openButton, &QAbstractButton::clicked, this, &LinkCellView::openLink);
    connect(copyButton, &QAbstractButton::clicked, this, &LinkCellView::copyLink);
    connect(deleteButton, &QAbstractButton::clicked, this, &LinkCellView::deleteLink);
}

// Unlike setLink, appear also puts the link's label and address into the fields, each cursor at 0
// so a long text shows its start.
void LinkCellView::appear(const LinkItem &link)
{
    setLink(link);
    m_labelField->setText(m_link.label);
    m_labelField->setCursorPosition(0);
    m_addressField->setText(displayURL());
    m_addressField->setCursorPosition(0);
}

void LinkCellView::setLink(const LinkItem &link)
{
    m_link = link;
    updateFromLink();
}

void LinkCellView::updateFromLink()
{
    // A link without a category shows the default label in the colour given for a new category.
    const QString hex =
        m_link.category ? m_link.category->color : QString::fromLatin1(CategoryItem::newColor);
    m_pill->setCategory(categoryLabel(), categoryColor(hex));
    // The creation time is shown in local time, in the locale's short date and time format.
    m_dateLabel->setText(QLocale().toString(m_link.createdAt.toLocalTime(), QLocale::ShortFormat));
}

QString LinkCellView::displayURL(const QString &url)
{
    const std::optional<UrlReference> reference = UrlReference::parse(url);
    // A file address, with its scheme matched case-insensitively, shows only its path; anything
    // else, including text that does not parse, shows as given.
    if (reference && reference->hasScheme() && reference->scheme().toLower() == QLatin1String("file"))
        return reference->path();
    return url;
}

QString LinkCellView::categoryLabel() const
{
    return m_link.category ? m_link.category->label : QString::fromLatin1(CategoryItem::defaultLabel);
}

void LinkCellView::submitLabel()
{
    ToastCenter *toasts = m_environment.toastCenter;
    const QString label = m_labelField->text();
    // Only an empty label is refused; spaces alone pass.
    if (label.isEmpty()) {
        toasts->showErrorToast(QStringLiteral("Label must be specified"));
        return;
    }
    const QUuid linkId = m_link.id;
    // The lambda captures label and linkId by reference; both are locals that outlive the call.
    const auto relabel = [&](SQLite::Database &db) { LinkViewModel::updateLinkLabel(db, label, linkId); };
    // The re-read may hand this row to another link; nothing of the row is read after it.
    if (!m_environment.linkViewModel->writeAndFetch("Failed to update label: ", relabel,
                                                    LinkViewModel::LinkChange{LinkViewModel::LinkChange::updated,
                                                                              linkId})) {
        toasts->showErrorToast(QStringLiteral("Label couldn't be updated"));
        return;
    }
    toasts->showSuccessToast(QStringLiteral("Label successfully updated"));
}

void LinkCellView::submitURL()
{
    ToastCenter *toasts = m_environment.toastCenter;
    LinkViewModel *links = m_environment.linkViewModel;
    const QString url = m_addressField->text();
    // The view model decides which URLs are valid.
    if (!links->isValidURL(url)) {
        toasts->showErrorToast(QStringLiteral("URL isn't valid"));
        return;
    }
    const QUuid linkId = m_link.id;
    // The address is written as typed, not in its displayed form; the id is copied first for the
    // same reason as with the label.
    if (!links->writeAndFetch("Failed to update url: ",
                              [&](SQLite::Database &db) { LinkViewModel::updateLinkURL(db, url, linkId); },
                              LinkViewModel::LinkChange{LinkViewModel::LinkChange::updated, linkId})) {
        toasts->showErrorToast(QStringLiteral("URL couldn't be updated"));
        return;
    }
    toasts->showSuccessToast(QStringLiteral("URL successfully updated"));
}

void LinkCellView::openLink()
{
    // Opens the stored URL, not the text in the field, which may hold unsaved edits.
    m_environment.linkViewModel->openLink(m_link.url);
}

void LinkCellView::copyLink()
{
    QGuiApplication::clipboard()->clear();
    // The clipboard gets the displayed form, so a file link copies as a plain path.
    QGuiApplication::clipboard()->setText(displayURL());
    m_environment.toastCenter->showSuccessToast(QStringLiteral("Copied!"));
}

void LinkCellView::deleteLink()
{
    m_environment.linkViewModel->removeLink(m_link.id);
}

void LinkCellView::showCategoryMenu()
{
    auto *menu = new QMenu(this);
    // Each menu is built anew and deleted once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addCategoryEntries(menu);
    // The menu opens just below the pill's bottom-left corner.
    menu->popup(m_pill->mapToGlobal(QPoint(0, m_pill->height())));
}

void LinkCellView::showContextMenu(const QPoint &position)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QUuid linkId = m_link.id;
    QAction *rename = menu->addAction(QStringLiteral("Rename link"));
    connect(rename, &QAction::triggered, this, [this, linkId] {
        // The row may have been handed to another link while the menu was open.
        if (m_link.id == linkId && isVisible())
            m_labelField->setFocus(Qt::OtherFocusReason);
    });
    menu->addSeparator();
    QAction *heading = menu->addAction(Icons::icon(QStringLiteral("filemenu.and.selection"), palette().color(QPalette::Text)),
                                       QStringLiteral("Change category..."));
    // A disabled entry that acts as a heading above the category list.
    heading->setEnabled(false);
    addCategoryEntries(menu);
    menu->popup(m_pill->mapToGlobal(position));
}

void LinkCellView::addCategoryEntries(QMenu *menu) const
{
    LinkViewModel *links = m_environment.linkViewModel;
    const QUuid linkId = m_link.id;
    // Compared with each category's id to tick the one the link has now; with no category, no
    // entry is ticked.
    const std::optional<QUuid> current = m_link.category ? std::optional(m_link.category->id) : std::nullopt;
    const QIcon checkmark = Icons::icon(QStringLiteral("checkmark"), palette().color(QPalette::Text));
    for (const CategoryItem &category : m_environment.categoryViewModel->categories()) {
        QAction *entry = menu->addAction(withoutMnemonics(category.label));
        if (current == category.id)
            entry->setIcon(checkmark);
        // The view model is the connection's context and the ids are captured by value, so a
        // choice reaches the link the menu was built for even if the row now shows another.
        connect(entry, &QAction::triggered, links,
                [links, linkId, categoryId = category.id] { links->updateLinkCategory(linkId, categoryId); });
    }
}
