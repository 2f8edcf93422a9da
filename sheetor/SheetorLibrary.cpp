// The spreadsheet bridge library. Its entry points come with the bridge itself.
