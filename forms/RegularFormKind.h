// The form kinds of the bound form tables, registered with the Tables file's
// form makers so that stored and pasted forms of these kinds are read.
#pragma once

void RegisterRegularFormKinds();
