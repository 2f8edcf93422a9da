// The edit field of a combo box made in code, given without making the drop-
// down list and with the toolkit's inline completion from the list made when
// the box first takes the focus: nothing can be typed into it before that.
#pragma once

class QComboBox;

void GiveComboEditField(QComboBox* box);
