#pragma once
// Printouts an installation picks by name in its settings (CONFIG_TARVO.imprime_* and the bank's
// PROCEDURE_IMPRIME_BOLETO). The names are looked up in a table of procedures built into the
// module, never among loaded code, so a setting cannot choose what runs. The module ships none.
#include "platform/Errors.h"

#include <QString>
#include <QVariantList>
#include <functional>

// The printout is unreachable: empty or unknown name.
class ErroCarregandoDll : public platform::Exception
{
public:
    ErroCarregandoDll() : platform::Exception(QStringLiteral("erro tratado")) {}
};

// The caller's window and data, in the order the procedure of that name expects them.
using ProcedimentoImpressao = std::function<void(const QVariantList& argumentos)>;

// A procedure built into the module; a name registered twice keeps the last one.
void RegistraProcedimentoImpressao(const QString& nome, ProcedimentoImpressao procedimento);
void RemoveProcedimentoImpressao(const QString& nome);

// Calls the procedure of that name (trimmed); raises ErroCarregandoDll when it is empty or unknown.
// What the procedure raises is its own and passes through.
void ChamaProcedimentoImpressao(const QString& nome, const QVariantList& argumentos);

// The name in a column of CONFIG_TARVO, called; an unreachable printout shows the caller's message
// in an error box and answers false.
bool ImprimePorConfiguracao(const QString& colunaConfig, const QVariantList& argumentos, const QString& mensagem);

// The callers' messages.
inline const char* const kMsgImpressaoNotas = "Não foi possível executar a impressão da(s) nota(s)!";
inline const char* const kMsgImpressaoNota = "Não foi possível executar a impressão da nota!";
inline const char* const kMsgImpressaoDuplicatas = "Não foi possível executar a impressão da(s) duplicata(s)!";
inline const char* const kMsgImpressaoCtrc =
    "Não foi possível executar a impressão do(s) Conhecimento(s) de Transportes Rodoviário de Cargas!";
inline const char* const kMsgImpressaoCertificado =
    "Não foi possível executar a impressão do(s) certificado(s) sanitário!";
inline const char* const kMsgImpressaoGuia = "Não foi possível executar a impressão da(s) guia(s) de transito!";
inline const char* const kMsgImpressaoBoletos = "Não foi possível executar a impressão de boletos do banco";
inline const char* const kTituloErroImpressao = "Erro na impressão";
