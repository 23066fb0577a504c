/*
 * Builds the main content: a horizontal splitter holding the sidebar and the detail view, filling
 * the widget without margins over the window background.
 */
#include "interface/TovikScreen.h"

#include "interface/DetailView.h"
#include "interface/Sidebar.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace {

constexpr int sidebarWidth = 200;
constexpr int detailWidth = 600;

} // namespace

TovikScreen::TovikScreen(const Environment &env, QWidget *parent)
    : QWidget(parent)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new Sidebar(env, m_splitter))
    , m_detailView(new DetailView(env, m_splitter))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    // Neither pane can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detailView);
    // When the window resizes, extra width goes to the detail view only.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // These are the starting widths.
    m_splitter->setSizes({sidebarWidth, detailWidth});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
}
