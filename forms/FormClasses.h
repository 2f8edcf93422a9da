// The form classes of the forms layer that the lower layers build through
// makers: the kinds the Tables file reads and the forms of generated layouts.
#pragma once

// Registers them; once at start-up, before any form list is read.
void InstallFormClasses();
