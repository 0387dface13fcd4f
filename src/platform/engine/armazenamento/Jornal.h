// Jornal: a leftover rollback journal checked against the database file beside it before
// SQLite may apply it.
#pragma once

#include <string>

namespace motor::detalhe {

// SQLite rolls a hot journal back into whatever file stands beside it. When the file was
// replaced or restored after a killed run (a backup copied over it), that journal belongs to
// another file and applying it would damage this one. A hot journal (no live writer holds the
// file) whose record of the file does not match it is set aside as <journal>.estranho-<time>
// and the opening fails with 3049, saying so; the next opening finds no journal. A journal of
// this file, or one a live writer is using, is left to SQLite.
//
// A journal matches when the file's first page is consistent with it: when the journal holds
// the first page's earlier image, the file's change counter is that image's or one more;
// otherwise (the first page was never written) the file's size in pages is the one the
// journal began with.
void recusarJornalEstranho(const std::string& caminho);

}  // namespace motor::detalhe
