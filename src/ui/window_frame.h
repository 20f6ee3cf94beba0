#pragma once
// The frame shared by the program's small windows: a menu bar above a client
// area of fixed size, with a toolbar across the top of the client.
#include <QString>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace vimble {

// Lays menuBar above client in window, which takes the client's size and keeps
// it, and returns the toolbar (420 twips high) across the top of the client.
QToolBar* frame_window(QWidget* window, QMenuBar* menuBar, QWidget* client);

// The toolbar's action whose object name is key; nullptr when there is none.
QAction* toolbar_action(const QToolBar* toolbar, const QString& key);

}  // namespace vimble
