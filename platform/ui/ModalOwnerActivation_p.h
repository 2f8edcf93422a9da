// A modal window hands the activation back when it closes. The window
// system of a desktop activates the owner of a closed dialog on its own
// time, and without a window manager not at all: until then no window of
// the program is active, the focus is nowhere, and every command routed by
// the focus (a pane's context menu, the keys) finds no handler. Internal to
// the window layer.
#pragma once

class QObject;

// Watches every window shown from now on: a modal one, when hidden,
// activates its owner (else the window active when it showed, else the main
// window) unless another window took the activation meanwhile; a hidden
// window that is activated afterwards gives the activation back to that
// window. Installing twice is harmless.
void InstallModalOwnerActivation(QObject* application);
