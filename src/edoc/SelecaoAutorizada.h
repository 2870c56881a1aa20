#pragma once
// The check of the selections that work on documents the authority has decided on (XML export,
// e-mail): only authorised ("A...") and cancelled ("C...") documents go.
namespace db {
class Query;
}

namespace edoc {

// Which columns hold the situation and the number, and the warning's wording.
struct RegraSelecaoAutorizada
{
    const char* situacao;
    const char* numero;
    const char* prefixo;
    const char* sufixo;
    const char* semSelecao;
};

// Warns prefix + the refused rows' numbers joined with "," + suffix, or, with no row at all, the
// empty selection's text, and aborts (platform::Abort). The selection is left on its first row.
void verificaSelecaoAutorizada(db::Query& selecao, const RegraSelecaoAutorizada& regra);

} // namespace edoc
