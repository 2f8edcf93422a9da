// A modal window takes the mouse from whoever held it. A press that opens a
// message box or a dialog (a commit failing on a click, an alarm) has
// usually captured the mouse; left in place, the capture would take every
// click meant for the box, and the click after it. Internal to the window
// layer.
#pragma once

class QObject;

// Watches every window shown from now on; a modal one releases the capture
// and the toolkit's grab before its loop runs. Installing twice is harmless.
void InstallModalCaptureRelease(QObject* application);
