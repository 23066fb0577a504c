#pragma once

#include "interface/Environment.h"

#include <QWidget>

class DetailView;
class QSplitter;
class Sidebar;

// The main window's content: the category sidebar and the detail view side by side, divided by
// a splitter the user can drag; the sidebar starts narrower and keeps its width as the window
// grows.
class TovikScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TovikScreen(const Environment &env, QWidget *parent = nullptr);

    Sidebar *sidebar() const { return m_sidebar; }
    DetailView *detailView() const { return m_detailView; }
    QSplitter *splitter() const { return m_splitter; }

private:
    QSplitter *m_splitter;
    Sidebar *m_sidebar;
    DetailView *m_detailView;
};
