// How the window and its speed buttons appear to assistive technology, where
// Qt's own interfaces fall short of what the window does.
#pragma once

// Registers the interfaces with Qt's accessibility; safe to call more than once.
void InstallAccessibility();
