// Number, species and series of a manual note when its category is chosen: by the category's own
// series, the NF-e numbering function, the company's numbering or the note's key.
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "outgoing_invoices/manual_notes/NumeracaoNotaAvulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

// The number of the row, moved on when another note of its species and series already has it.
void AtribuiNumero(db::Query& nota, double numero)
{
    db::Field* campo = nota.FieldByName(QStringLiteral("NOTA_SAIDA"));
    const auto valor = [&nota](const char* c) { return nota.FieldByName(QString::fromLatin1(c))->Value(); };
    // The search uses the species and series now on the row, so callers must write ESPECIE and
    // SERIE first. The note's own key goes along in NotaPropria, so that this row can be told from
    // other notes.
    const double livre = NumeroFiscalLivre(valor("CODIGO_EMPRESA"), valor("ESPECIE"), valor("SERIE"), numero,
                                           NotaPropria{valor("SEQUENCIAL_NOTA_SAIDA"), {}});
    campo->AsFloat = livre;
}

} // namespace

// Must run before a category is validated, since ValidarCategoria_ComValidacao uses both queries
// without testing them. F_Nota_Avulsa_Detalhe has to exist already, because its callback is set
// here.
void TF_Nota_Avulsa::CriaNumeracao()
{
    Q_Parametros = CriaConsulta(
        this, QStringLiteral("Q_Parametros"),
        QStringLiteral("SELECT P.* FROM TARVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The flag decides in SQL which form of GERAR_NUMERO_NFE runs: with 0 or null it gets the
    // company and the kind, with another value also the category's series and species. Opening the
    // query calls the function, so TIPO has to be set before an open whose NUMERO_NOTA will be
    // used.
    Q_NumeroNFe = CriaConsulta(
        this, QStringLiteral("Q_NumeroNFe"),
        QStringLiteral(R"(SELECT /*PRG #4486*/ NVL(C.UTILIZA_SERIE_ESPECIFICA, 0) UTILIZA_SERIE_ESPECIFICA,
       C.SERIE_ESPECIFICA, C.ESPECIE_ESPECIFICA,
       CASE WHEN NVL(C.UTILIZA_SERIE_ESPECIFICA, 0) = 0
            THEN TARVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, :TIPO)
            ELSE TARVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, :TIPO, C.SERIE_ESPECIFICA, C.ESPECIE_ESPECIFICA)
       END NUMERO_NOTA
  FROM TARVO_VEN.CATEGORIA_PEDIDO C
 WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)"));
    F_Nota_Avulsa_Detalhe->AtribuiNumeracao = [this](bool semValidadeFiscal) {
        if (semValidadeFiscal)
            ValidarCategoria_SemValidacao();
        else
            ValidarCategoria_ComValidacao();
    };
}

void TF_Nota_Avulsa::ValidarCategoria_ComValidacao()
{
    db::Query& q = *Q_Nota_Saida;
    TF_Nota_Avulsa_Detalhe& d = *F_Nota_Avulsa_Detalhe;
    const auto campo = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)); };
    const auto parametro = [this](const char* c) {
        return Q_Parametros->IsEmpty() ? QVariant()
                                       : Q_Parametros->FieldByName(QString::fromLatin1(c))->Value();
    };
    double empresa = EmpresaSelecionada();
    // Zero means that no company is selected, and the company of the note itself is used.
    if (empresa == 0)
        empresa = campo("CODIGO_EMPRESA")->AsFloat;
    const bool servico = d.NOTA_SERVICO_ELETRONICA == 1;

    // 1. The kind of number keeps the value it last had.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Parametros->Open();
    const auto abreCategoria = [&] {
        Q_NumeroNFe->Close();
        Q_NumeroNFe->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        Q_NumeroNFe->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value =
            campo("SEQUENCIAL_CATEGORIA_PEDIDO")->Value();
        Q_NumeroNFe->Open();
    };
    abreCategoria();

    // 2. The category's own series.
    if (!servico && !Q_NumeroNFe->IsEmpty() &&
        Q_NumeroNFe->FieldByName(QStringLiteral("UTILIZA_SERIE_ESPECIFICA"))->AsInteger() == 1) {
        // The first open served to read the flag; the number used comes from this second open,
        // made for kind NS. The three values are copied before the close, and the return keeps the
        // later steps from overwriting species and series.
        Q_NumeroNFe->ParamByName(QStringLiteral("TIPO"))->AsString = QStringLiteral("NS");
        abreCategoria();
        campo("ESPECIE")->Value = Q_NumeroNFe->FieldByName(QStringLiteral("ESPECIE_ESPECIFICA"))->Value();
        campo("SERIE")->Value = Q_NumeroNFe->FieldByName(QStringLiteral("SERIE_ESPECIFICA"))->Value();
        const double numero = Q_NumeroNFe->FieldByName(QStringLiteral("NUMERO_NOTA"))->AsFloat;
        Q_NumeroNFe->Close();
        AtribuiNumero(q, numero);
        return;
    }

    // 3. The species.
    campo("ESPECIE")->Value = parametro(servico ? "ESPECIE_NFSE" : "ESPECIE");

    // 4. The series of the parameters.
    const QString ramo = RetornaRamoAtividade(empresa).trimmed();
    const QString calculo = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    const bool frigorifico = ramo == QLatin1String("FRIG") || ramo == QLatin1String("SOAP");
    // With an empty calculo, utiliza_nfe 1 and tipo_ambiente 1 skip this step, while 1 and 2, or a
    // utiliza_nfe of 0, enter it; FRIG and SOAP enter whatever the settings. When utiliza_nfe is
    // 1, step 5 writes SERIE again, so what remains of this step is the stop on a blank series.
    if (frigorifico ||
        (calculo.isEmpty() && (utiliza_nfe == 0 || (utiliza_nfe == 1 && tipo_ambiente == 2)))) {
        const QVariant serie = parametro("SERIE");
        if ((serie.isNull() || serie.toString().trimmed().isEmpty()) && !servico) {
            Q_NumeroNFe->Close();
            ui::MessageDlg(
                QStringLiteral("É necessário informar a Série no Cadastro de Parâmetros de Vendas, na aba "
                               "Faturamento, para a empresa ") +
                    QString::number(empresa, 'f', 0) + QLatin1Char('.'),
                ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
        campo("SERIE")->Value = serie;
    }

    // 5. NF-e: the numbering function of the kind of note.
    if (utiliza_nfe == 1) {
        // A service note takes NFS even when NFE_PRODUTOR_RURAL is 1; among the others, 1 gives
        // NSP and other values NS.
        const char* tipo = servico ? "NFS" : (d.NFE_PRODUTOR_RURAL != 1 ? "NS" : "NSP");
        Q_NumeroNFe->ParamByName(QStringLiteral("TIPO"))->AsString = QString::fromLatin1(tipo);
        abreCategoria();
        const double numero =
            Q_NumeroNFe->IsEmpty() ? 0 : Q_NumeroNFe->FieldByName(QStringLiteral("NUMERO_NOTA"))->AsFloat;
        Q_NumeroNFe->Close();
        campo("SERIE")->Value = parametro(servico ? "SERIE_NFSE" : "SERIE");
        AtribuiNumero(q, numero);
        return;
    }
    Q_NumeroNFe->Close();

    // 7. The note's key is its number.
    if (calculo == QLatin1String("METODO_A") || calculo == QLatin1String("METODO_I")) {
        // Outside FRIG and SOAP a filled calculo skips step 4, so the series already on the row
        // stays and the search for a free number uses it.
        AtribuiNumero(q, campo("SEQUENCIAL_NOTA_SAIDA")->AsFloat);
        return;
    }

    // 6. The company's own numbering.
    FiltroNumeracao filtro;
    // With the control on, the parameters' species and series both filter the search and go on the
    // row, replacing what step 3 chose, ESPECIE_NFSE included.
    if (parametro("CONTROLA_NUMERACAO_NOTA").toDouble() != 0) {
        filtro.especieSaida = parametro("ESPECIE");
        filtro.serieSaida = parametro("SERIE");
        filtro.ignoraCaixa = true;
        campo("ESPECIE")->Value = parametro("ESPECIE");
        campo("SERIE")->Value = parametro("SERIE");
    } else {
        // Notes are searched under the fixed species NF here, whatever ESPECIE holds on the row.
        // The series joins the filter when calculo is empty or the branch is FRIG or SOAP;
        // otherwise it is left unset.
        filtro.especieSaida = QStringLiteral("NF");
        if (frigorifico || calculo.isEmpty())
            filtro.serieSaida = parametro("SERIE");
        filtro.entradaFiltrada = false;
    }
    AtribuiNumero(q, ProximoNumeroNotaAvulsa(empresa, filtro));
}

// Needs neither PARAMETROS nor GERAR_NUMERO_NFE: the category gives species and series, and the
// company's numbering, filtered by that pair, gives the number.
void TF_Nota_Avulsa::ValidarCategoria_SemValidacao()
{
    db::Query& q = *Q_Nota_Saida;
    const auto campo = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)); };
    auto categoria =
        ConsultaComParametros(QStringLiteral("SELECT ESPECIE, SERIE FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE "
                                             "SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"),
                              {{QStringLiteral("CATEGORIA"), campo("SEQUENCIAL_CATEGORIA_PEDIDO")->Value()}});
    // A category not found clears both fields rather than leaving the values of the category
    // chosen before.
    campo("ESPECIE")->Value = categoria->IsEmpty() ? QVariant() : categoria->Fields(0)->Value();
    campo("SERIE")->Value = categoria->IsEmpty() ? QVariant() : categoria->Fields(1)->Value();
    double empresa = EmpresaSelecionada();
    if (empresa == 0)
        empresa = campo("CODIGO_EMPRESA")->AsFloat;
    FiltroNumeracao filtro;
    filtro.especieSaida = campo("ESPECIE")->Value();
    filtro.serieSaida = campo("SERIE")->Value();
    filtro.ignoraCaixa = true;
    AtribuiNumero(q, ProximoNumeroNotaAvulsa(empresa, filtro));
}
