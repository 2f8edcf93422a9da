// The document whose scale sizes what a unit draws on a DC: its view's, else
// the one the print job attached to the DC. A unit of a browse form has no
// view; printed, it still takes the printer's scale from the page's DC.
#pragma once

class CDC;
class IUnitHostDocument;
class CUnit;

// Null when neither has one (screen sizes stay); dc may be null.
IUnitHostDocument* UnitScaleDocument(const CUnit& unit, const CDC* dc);
