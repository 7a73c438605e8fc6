// The messages the catalogues beside this file translate, found by
// xgettext as it finds them in the tool's sources. Never compiled.
Msg("The key turns");
Msg("{count} positions on the left", {{"count", "2"}});
