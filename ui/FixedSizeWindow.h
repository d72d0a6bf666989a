// Keeps a fixed-size top-level window at its size on every desktop.
#pragma once

#include <QSize>

class QWidget;

// Fixes `window` at `size` and keeps it out of the maximised and full-screen
// states, whoever asks for them: a title bar drawn by the toolkit (Wayland
// desktops without server-side decorations show a maximise button even on a
// window that cannot grow), or the compositor itself.
//
// On Wayland a maximised window must take exactly the size the compositor
// configures, and strict compositors end the connection of a client that
// does not. So while a maximise is pending the window accepts any size; once
// the compositor has applied the state, the window asks to be normal again,
// and it is fixed at `size` when the compositor has made it so.
void KeepFixedSize(QWidget* window, QSize size);
