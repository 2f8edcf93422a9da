// The spreadsheet bridge library; it exports nothing: the bridge is not built.
