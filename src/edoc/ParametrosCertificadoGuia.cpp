/*
 * Lets the user fill in the print parameters of a transit guide or sanitary certificate for one
 * outgoing note, then prints it as positioned text. Showing the form loads the company's defaults;
 * the print button opens Q_Relatorio, picks a page size by the configured procedure's name and
 * runs that procedure with the form itself as argument. The ImprimeTotais methods each fill a
 * Rodape with the positions of one layout and hand it to imprimeRodape, which does the writing.
 * They share the form's state: the current row of Q_Relatorio, the totals, the column shift Col
 * and the DIVERSOS decision, so these must be set before a footer is printed.
 */
#include "edoc/ParametrosCertificadoGuia.h"

#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translation.h"

#include <QDate>
#include <QFontDatabase>

// A QPointer turns null by itself when the form is destroyed, so test it before use instead of
// keeping a raw copy.
QPointer<TF_Rel_Nota_Avulsa_Certificado_Inspecao> F_Rel_Nota_Avulsa_Certificado_Inspecao;

const QString kCertificadoSemTipo = QStringLiteral("Informe o tipo de Documento para imprimir!");
const QString kCertificadoSemProdutos = QStringLiteral("Não há produtos para imprimir!");

namespace {

using Janela = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// The product summary of one outgoing note; grouped also by product and inspection number for
// the Velunta guide, whose forms list them.
QString sqlRelatorio(bool velunta)
{
    // The key adds a column but no rows: I.CODIGO_PRODUTO and E.SIF are in the GROUP BY of both
    // variants already. The same expression must go into the select list (%1) and the grouping
    // (%3), or Oracle rejects the statement.
    const QString chave = velunta ? QStringLiteral("I.CODIGO_PRODUTO || '/' || E.SIF") : QString();
    const QString colunaChave = velunta ? chave + QStringLiteral(" AS CODIGO_PRODUTO_SIF, ") : QString();
    const QString grupoChave = velunta ? chave + QStringLiteral(", ") : QString();
    // Only the plain variant returns DATA_EMISSAO, although both group by it. A footer with
    // dataEmissao set reads that column, so it depends on the plain variant.
    const QString data = velunta ? QString() : QStringLiteral("NS.DATA_EMISSAO, ");
    // The window functions run over the grouped rows, so each row carries the totals of the whole
    // result: two groups weighing 100 and 50 both show PESO_TOTAL 150 and QUANTIDADE_TOTAL 2,
    // which counts groups and not units. Equal MIN and MAX give the single name, otherwise
    // DIVERSOS; a null RAZAO_SOCIAL also ends as DIVERSOS, since null never compares equal.
    // NATUREZA_VOLUME takes the item's unit when the item has no product code, else the product's
    // ESPECIE_VOLUME. A note whose SITUACAO is not 'I' gives no rows.
    return QStringLiteral(R"(SELECT G.*,
       MIN(G.NOTA_SAIDA) OVER () AS NOTA_INI, MAX(G.NOTA_SAIDA) OVER () AS NOTA_FIM,
       COUNT(*) OVER () AS QUANTIDADE_TOTAL, SUM(G.PESO) OVER () AS PESO_TOTAL,
       CASE WHEN MIN(G.NOTA_SAIDA) OVER () = MAX(G.NOTA_SAIDA) OVER () THEN TO_CHAR(G.NOTA_SAIDA)
            ELSE TO_CHAR(MIN(G.NOTA_SAIDA) OVER ()) || ' a ' || TO_CHAR(MAX(G.NOTA_SAIDA) OVER ()) END AS NOTAS,
       CASE WHEN G.CONSIGNATARIO_INI = G.CONSIGNATARIO_FIM THEN G.CONSIGNATARIO_INI ELSE 'DIVERSOS' END AS CONSIGNATARIO,
       CASE WHEN G.DESTINO_INI = G.DESTINO_FIM THEN G.DESTINO_INI ELSE 'DIVERSOS' END AS DESTINO,
       CASE WHEN G.ENDERECO_DESTINO_INI = G.ENDERECO_DESTINO_FIM THEN G.ENDERECO_DESTINO_INI ELSE 'DIVERSOS' END
         AS ENDERECO_DESTINO,
       CASE WHEN G.PRODUTO IS NULL THEN G.VOLUME1 ELSE G.VOLUME2 END AS NATUREZA_VOLUME
  FROM (SELECT %1NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO) AS DESCRICAO, I.CODIGO_UNIDADE_MEDIDA AS VOLUME1,
               E.CIDADE || ' - ' || E.UF AS PONTO_EMBARQUE, E.CIDADE, E.ENDERECO AS ENDERECO_ORIGEM,
               E.RAZAO_SOCIAL AS REMETENTE, E.RAZAO_SOCIAL AS ZEVEVUZURO, NVL(MAX(NS.MARCA), ' ') AS MARCA,
               MIN(C.RAZAO_SOCIAL) AS CONSIGNATARIO_INI, MAX(C.RAZAO_SOCIAL) AS CONSIGNATARIO_FIM,
               E.ESTABELECIMENTO_ORIGEM,
               MIN(C.CIDADE || ' - ' || C.UF) AS DESTINO_INI, MAX(C.CIDADE || ' - ' || C.UF) AS DESTINO_FIM,
               MIN(C.ENDERECO || ' ' || C.NUMERO) AS ENDERECO_DESTINO_INI,
               MAX(C.ENDERECO || ' ' || C.NUMERO) AS ENDERECO_DESTINO_FIM,
               SUM(I.QUANTIDADE) AS QUANTIDADE, SUM(I.PESO) AS PESO, %2P.ESPECIE_VOLUME AS VOLUME2,
               E.SIF, I.CODIGO_PRODUTO AS PRODUTO, NS.NOTA_SAIDA
          FROM TARVO_MAT.NOTA_SAIDA NS
          JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
          JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
          JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
          LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE NS.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA AND NS.SITUACAO = 'I'
         GROUP BY %3NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO), I.CODIGO_UNIDADE_MEDIDA, E.CIDADE, E.UF, E.ENDERECO,
                  E.RAZAO_SOCIAL, E.ESTABELECIMENTO_ORIGEM, P.ESPECIE_VOLUME, I.CODIGO_PRODUTO, NS.NOTA_SAIDA, E.SIF,
                  NS.DATA_EMISSAO) G
 ORDER BY G.DESCRICAO)")
        .arg(colunaChave, data, grupoChave);
}

QString texto(db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString();
}

// The inspection number a layout prints, an installation setting.
QString numeroInspecao(const char* variavel)
{
    // Read from the environment at each call. An unset variable gives an empty string, and the
    // footer then prints its S.I.F. label with nothing after it.
    return qEnvironmentVariable(variavel).trimmed();
}

// Page sizes by the configured procedure; 0 keeps the current value.
struct Pagina
{
    // An initializer_list only refers to its names and does not own them. The entries live at
    // namespace scope and are handed out by reference; a copied Pagina would still point at the
    // original's names.
    std::initializer_list<const char*> nomes;
    int linhas, colunas, lpp, cpp;
};

// The morvika guide is not in this table because its page depends on the note's products as well
// as on the name; aplicaPagina picks it from the two constants below.
const Pagina kPaginasGuia[] = {
    {{"ex_impressao_guia_transito_vandor_lusmar"}, 51, 136, 0, 0},
    {{"ex_impressao_guia_transito_quemark", "ex_ImpressaoGuiaTransitoQuemarkVarneli",
      "ex_impressao_guia_transito_quemark_ubrana"},
     57, 155, 8, 20},
    {{"ex_impressao_guia_transito_varneli"}, 44, 136, 6, 20},
    {{"ex_impressao_guia_transito_marquena"}, 64, 160, 8, 17},
    {{"ex_impressao_guia_transito_tolvenar"}, 51, 136, 6, 17},
    {{"ex_ImpressaoGuiaTransitoQuilvar"}, 48, 133, 6, 17},
    {{"ex_impressao_guia_transito_quessaro"}, 64, 133, 8, 17},
    {{"ex_impressao_guia_transito_velunta_pomtelha"}, 48, 136, 0, 0},
    {{"ex_impressao_guia_transito_strovane"}, 44, 136, 6, 17},
};
const Pagina kGuiaMorvikaComestivel{{"ex_impressao_guia_transito_morvika"}, 63, 140, 8, 17};
const Pagina kGuiaMorvika{{"ex_impressao_guia_transito_morvika"}, 44, 136, 6, 17};
const Pagina kGuiaOutra{{}, 44, 136, 0, 0};

// An entry with 0 columns leaves the printer's count as it is: 142 from the constructor, or the
// count set by an earlier print from the same dialog.
const Pagina kPaginasCertificado[] = {
    {{"ex_impressao_certificado_sanitario_calimbre", "ex_impressao_certificado_sanitario_vandor_lusmar"}, 51, 0, 0, 0},
    {{"ex_impressao_certificado_sanitario_quemark", "ex_impressao_certificado_sanitario_gressoa",
      "ex_impressao_certificado_sanitario_quemark_ubrana", "ex_ImpressaoCertificadoSanitarioQuemarkVarneli",
      "ex_impressao_certificado_sanitario_quemark_rostavel"},
     57, 155, 8, 20},
    {{"ex_impressao_certificado_sanitario_marquena"}, 64, 160, 8, 17},
    {{"ex_ImpressaoCertificadoSanitarioQuilvar"}, 48, 133, 6, 17},
    {{"ex_impressao_certificado_sanitario_quessaro"}, 64, 133, 8, 17},
    {{"ex_impressao_certificado_sanitario_morvika"}, 44, 136, 6, 17},
    {{"ex_impressao_certificado_sanitario_strovane"}, 48, 136, 6, 17},
};
const Pagina kCertificadoOutro{{}, 44, 0, 0, 0};

// The match is exact and case-sensitive, and the first entry that lists the name wins; an empty or
// unlisted name gives `outra`. The result is a reference to a table entry or to `outra`, so a
// temporary must not be passed as the fallback.
template <std::size_t N>
const Pagina& paginaDe(const Pagina (&tabela)[N], const QString& nome, const Pagina& outra)
{
    for (const Pagina& p : tabela)
        for (const char* n : p.nomes)
            if (nome == QLatin1String(n))
                return p;
    return outra;
}

void aplica(print::TextPrinter& rd, const Pagina& p)
{
    // Unlike the other three sizes, the line count is set without a test for 0, so each entry has
    // to give a real one.
    rd.TamanhoQteLinhas = p.linhas;
    if (p.colunas)
        rd.TamanhoQteColunas = p.colunas;
    // Only 8 selects eight lines per inch, and any other non-zero value means six. The pitch below
    // works the same way, with 20 against 17.
    if (p.lpp)
        rd.TamanhoQteLPP = p.lpp == 8 ? print::LinesPerInch::Oito : print::LinesPerInch::Seis;
    if (p.cpp)
        rd.FonteTamanhoPadrao = p.cpp == 20 ? print::Pitch::S20cpp : print::Pitch::S17cpp;
}

} // namespace

// Where a footer block writes its fields (row, column; row 0: not written).
struct TF_Rel_Nota_Avulsa_Certificado_Inspecao::Rodape
{
    // A default Rodape writes nothing but the date, so a layout only names the fields its form
    // has. Pairs such as transporteSem and transporteCom, or destinoDiversos and destino, are
    // alternatives: imprimeRodape writes one of the two, and both need a position if the field is
    // to appear in either case.
    struct P
    {
        int l = 0, c = 0;
    };
    P notas, serie, peso, quantidade, temperatura, embarque, remetente, expedidor;
    // Longest text in characters, 0 for no cut; nomeEmpresaMax follows the same rule.
    int expedidorMax = 0;
    P origem;
    // Leaves the establishment out when the company prints its own data, for layouts where the
    // inspection text is written at the same position.
    bool origemSoSemDados = false;
    bool origemDoDialogo = false; // the dialog's establishment when typed
    bool expedidorDepoisOrigem = false;
    P cidadeEmpresa, nomeEmpresa;
    int nomeEmpresaMax = 0;
    P marca;
    P tolvenar; // "TOLVENAR - S.I.F.: ", always
    P consignatarioDiversos, consignatario;
    P inspecao, inspecaoNome;
    // Name of the environment variable that holds the inspection number, not the number itself.
    const char* variavelInspecao = "TARVO_SIF_CERTIFICADO";
    P transporteSem, transporteCom;
    P destinoDiversos, destino;
    P horaLacre, numeroLacre, vias;
    // The day, month and year are written without a test for row 0, so each layout must set
    // linhaData and their three columns. Only colCidade may stay 0, which leaves the city out.
    int linhaData = 0, colCidade = 0, colDia = 0, colMes = 0, colAno = 0;
    bool anoCurto = false;
    // Dates the document with the note's DATA_EMISSAO instead of today.
    bool dataEmissao = false;
};

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(const NotaCertificado& nota,
                                                                                 QWidget* owner)
    : TF_Print_Form(owner), m_nota(nota)
{
    setObjectName(QStringLiteral("F_Rel_Nota_Avulsa_Certificado_Inspecao"));
    SetCaption(QStringLiteral("Parâmetros de Impressão do Certificado / Guia"));
    resize(470, 520);

    // The object name given here is the key by which the translation table below finds the label,
    // so a renamed label has to be renamed there too.
    auto rotulo = [this](const char* nome, const QString& texto, int x, int y) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, 200, 16);
        return l;
    };
    auto edit = [this](const char* nome, int x, int y, int w, bool maiusculas) {
        auto* e = new ui::Edit(this, QLatin1String(nome));
        e->SetBounds(x, y, w, 22);
        if (maiusculas)
            e->SetCharCase(ui::CharCase::ecUpperCase);
        return e;
    };

    rgTipoDocumento = new ui::RadioGroup(this, QStringLiteral("rgTipoDocumento"), QStringLiteral("Tipo Documento"));
    rgTipoDocumento->SetBounds(10, 46, 450, 50);
    rgTipoDocumento->SetColumns(2);
    // The order is relied on when printing: index 0 is the guide and index 1 the certificate.
    rgTipoDocumento->SetItems({QStringLiteral("Guia Trânsito"), QStringLiteral("Certificado Sanitário")});

    rotulo("Label1", QStringLiteral("Série"), 10, 104);
    edSerie = edit("edSerie", 10, 120, 80, false);
    edSerie->SetText(QStringLiteral("1"));
    rotulo("Label2", QStringLiteral("Graus"), 100, 104);
    edGrau1 = edit("edGrau1", 100, 120, 60, false);
    edGrau1->SetText(QStringLiteral("0"));
    edGrau2 = edit("edGrau2", 164, 120, 80, false);
    edGrau2->SetText(QStringLiteral("GRAUS"));
    rotulo("Label3", QStringLiteral("Vias"), 254, 104);
    edVias = new ui::NumericEdit(this, QStringLiteral("edVias"));
    edVias->SetBounds(254, 120, 60, 22);
    edVias->DisplayFormat = QStringLiteral("0");
    edVias->DecimalPlaces = 0;
    // The same defaults as in Q_Parametro_Impressao (series 1, degrees 0, 3 copies); these stand
    // when the company has no parameter row at all.
    edVias->SetValue(3);
    rotulo("Label4", QStringLiteral("Hora Lacre"), 324, 104);
    DezoveDateTimeEdit3 = new ui::MaskEdit(this, QStringLiteral("DezoveDateTimeEdit3"), QStringLiteral("99:99;1;_"));
    DezoveDateTimeEdit3->SetBounds(324, 120, 70, 22);
    DezoveDateTimeEdit3->SetText(QStringLiteral("00:00"));

    rotulo("Label5", QStringLiteral("Número Lacre"), 10, 150);
    edNumeroLacre = edit("edNumeroLacre", 10, 166, 220, false);
    rotulo("Label6", QStringLiteral("Estabelecimento de Origem"), 240, 150);
    edtEstabelecimentoOrigem = edit("edtEstabelecimentoOrigem", 240, 166, 220, true);
    rotulo("Label7", QStringLiteral("Meio Transporte"), 10, 196);
    edMeioTransporte = edit("edMeioTransporte", 10, 212, 220, true);
    rotulo("Label8", QStringLiteral("Placa"), 240, 196);
    edPlaca = edit("edPlaca", 240, 212, 100, true);
    LblSIF = rotulo("LblSIF", QStringLiteral("SIF"), 350, 196);
    EdtSif = edit("EdtSif", 350, 212, 110, false);

    rotulo("Label9", QStringLiteral("Observações"), 10, 242);
    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(10, 258, 450, 250);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    RDprint1 = new print::TextPrinter(this);
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    // Starting sizes, which also serve the page entries that carry 0 for columns, lines per inch
    // or pitch.
    RDprint1->TamanhoQteLinhas = 44;
    RDprint1->TamanhoQteColunas = 142;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->FonteTamanhoPadrao = print::Pitch::S17cpp;
    RDprint1->Transliterate = true;
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->Copias = 1;

    auto query = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        q->SQL = sql;
        return q;
    };
    // Decides whether the footers carry the company's own city, name and inspection number.
    // FormShow opens it and imprimeRodape reads it later.
    Q_Verifica_Imprime_Dados = query("Q_Verifica_Imprime_Dados", QStringLiteral(
        "SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Parametro_Impressao = query("Q_Parametro_Impressao", QStringLiteral(
        "SELECT NVL(SERIE_CERTIFICADO, '1') AS SERIE, NVL(GRAUS_CERTIFICADO, '0') AS GRAUS, NVL(VIAS_CERTIFICADO, 3) AS VIAS, "
        "INFORMAR_NUMERO_SIF FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Relatorio = query("Q_Relatorio", sqlRelatorio(false));
    // Holds the text of the other variant and is not opened here. B_VisualizaClick copies its SQL
    // into Q_Relatorio, so the footers read one query whichever variant is in use.
    Q_RelatorioVelunta = query("Q_RelatorioVelunta", sqlRelatorio(true));

    siLang1 = new ui::Translator(this);
    siLang1->AddCaption({}, {QStringLiteral("Parâmetros de Impressão do Certificado / Guia"),
                             QStringLiteral("Parámetros de Impresión del Certificado / Guía"),
                             QStringLiteral("Certificate / Guide Print Parameters")});
    siLang1->AddCaption(QStringLiteral("rgTipoDocumento"), {QStringLiteral("Tipo Documento"),
                                                           QStringLiteral("Tipo Documento"), QStringLiteral("Document Type")});
    // The captions are narrow literals with accents and go through fromUtf8, while the ASCII names
    // go through QLatin1String. Reading the captions as Latin-1 would garble "Série".
    const struct
    {
        const char* nome;
        const char *pt, *es, *en;
    } rotulos[] = {{"Label1", "Série", "Serie", "Series"},
                   {"Label2", "Graus", "Grados", "Degrees"},
                   {"Label3", "Vias", "Copias", "Copies"},
                   {"Label4", "Hora Lacre", "Hora Precinto", "Seal Time"},
                   {"Label5", "Número Lacre", "Número Precinto", "Seal Number"},
                   {"Label6", "Estabelecimento de Origem", "Establecimiento de Origen", "Origin Establishment"},
                   {"Label7", "Meio Transporte", "Medio Transporte", "Means of Transport"},
                   {"Label8", "Placa", "Matrícula", "Plate"},
                   {"Label9", "Observações", "Observaciones", "Notes"},
                   {"LblSIF", "SIF", "SIF", "SIF"}};
    for (const auto& r : rotulos)
        siLang1->AddCaption(QLatin1String(r.nome),
                            {QString::fromUtf8(r.pt), QString::fromUtf8(r.es), QString::fromUtf8(r.en)});
    // Comes last, once the controls exist and their captions are registered.
    siLang1->Apply(siLang1->ActiveLanguage());
}

// Reloads the defaults of the note's company each time the form is shown. Both queries stay open
// afterwards because imprimeRodape still reads Q_Verifica_Imprime_Dados, so the form has to be
// shown before a footer is printed.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow()
{
    TF_Print_Form::FormShow();
    for (db::Query* q : {Q_Verifica_Imprime_Dados, Q_Parametro_Impressao}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = m_nota.codigoEmpresa;
        q->Open();
    }
    // Without a parameter row the fields keep what they hold, the constructor's values on the
    // first show.
    if (!Q_Parametro_Impressao->IsEmpty()) {
        edSerie->SetText(texto(*Q_Parametro_Impressao, "SERIE"));
        edGrau1->SetText(texto(*Q_Parametro_Impressao, "GRAUS"));
        edVias->SetValue(Q_Parametro_Impressao->FieldByName(QStringLiteral("VIAS"))->AsFloat());
    }
    const bool informaSif =
        !Q_Parametro_Impressao->IsEmpty() &&
        Q_Parametro_Impressao->FieldByName(QStringLiteral("INFORMAR_NUMERO_SIF"))->AsInteger() == 1;
    // Cleared before the visibility is decided, so a number from an earlier show cannot stay in
    // the hidden field, whose text imprimeRodape still prints after the establishment.
    EdtSif->SetText(QString());
    EdtSif->SetVisible(informaSif);
    LblSIF->SetVisible(informaSif);
    // The note's own company, not the session's: the dialog prints that company's note.
    if (informaSif)
        EdtSif->SetText(BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("SIF"),
                                   QStringLiteral("CODIGO_EMPRESA"), QString(), m_nota.codigoEmpresa)
                            .toString());
}

// Runs one print from start to end: checks the type, opens the report, sets the page, then opens
// the document, runs the configured procedure and closes or aborts. Everything that can stop for
// lack of data comes before Abrir, so no document is left open by it.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(const ui::SpeedButton* sender)
{
    // -1 means that neither type is chosen; the user gets a message and the form stays as it is.
    const int tipo = rgTipoDocumento->ItemIndex();
    if (tipo < 0) {
        ui::MessageDlg(kCertificadoSemTipo, ui::mtInformation, {ui::mbOK});
        return;
    }
    const QString guia = BuscaValorConfig(QStringLiteral("imprime_guia_transito")).toString().trimmed();
    // The guide's setting is read for certificates too, so with this procedure both types use the
    // other report variant. The flag is set here but not cleared, and stays on for later prints
    // from the same form.
    if (guia == QLatin1String("ex_impressao_guia_transito_varneli"))
        m_velunta = true;
    if (m_velunta)
        Q_Relatorio->SQL = Q_RelatorioVelunta->SQL.Text();

    Q_Relatorio->Close();
    // Bound after the SQL may have been replaced, so the parameter belongs to the statement that
    // is about to be opened.
    Q_Relatorio->ParamByName(QStringLiteral("NOTA_SAIDA"))->Value = m_nota.sequencialNotaSaida;
    Q_Relatorio->Open();
    // Also reached when the note exists but its SITUACAO is not 'I'. Abort leaves by exception, so
    // a caller does not get control back as it does after the missing type above.
    if (Q_Relatorio->IsEmpty()) {
        ui::MessageDlg(kCertificadoSemProdutos, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // The handler tells its buttons apart by the sender: B_Visualiza shows a preview, any other
    // sender prints directly.
    RDprint1->Preview = sender == B_Visualiza;

    if (tipo == 0) {
        RDprint1->TamanhoQteLinhas = 44;
        RDprint1->TamanhoQteColunas = 136;
        aplicaPagina(true, guia);
    } else {
        aplicaPagina(false, BuscaValorConfig(QStringLiteral("imprime_certificado_inspecao")).toString().trimmed());
    }
    // From here each way out must end in Fechar or Abortar. A procedure that ran is closed; one
    // whose library could not be loaded returns false and is aborted; any other exception is
    // aborted and passed on.
    RDprint1->Abrir();
    bool impresso = false;
    try {
        impresso = tipo == 0 ? ExecutaImpressaoGuia() : ExecutaImpressaoCertificado();
    } catch (...) {
        // A failed procedure's half document never reaches the printer.
        RDprint1->Abortar();
        throw;
    }
    if (impresso)
        RDprint1->Fechar();
    else
        RDprint1->Abortar();
}

// Chooses the page by the name of the configured procedure. For the morvika and strovane guides it
// first settles layout_comestivel, which can raise Abort, and so it has to run before the document
// is opened.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::aplicaPagina(bool guia, const QString& procedimento)
{
    if (!guia) {
        aplica(*RDprint1, paginaDe(kPaginasCertificado, procedimento, kCertificadoOutro));
        return;
    }
    if (procedimento == QLatin1String("ex_impressao_guia_transito_morvika") ||
        procedimento == QLatin1String("ex_impressao_guia_transito_strovane"))
        layout_comestivel = VerificaProdutoComestivelNaoComestivel();
    // Only morvika changes its page with the products: 63 lines of 140 columns at 8 lines per inch
    // when layout_comestivel is not 0, otherwise 44 of 136 at 6. For strovane the flag is computed
    // but the page comes from the table.
    if (procedimento == QLatin1String("ex_impressao_guia_transito_morvika"))
        aplica(*RDprint1, layout_comestivel != 0 ? kGuiaMorvikaComestivel : kGuiaMorvika);
    else
        aplica(*RDprint1, paginaDe(kPaginasGuia, procedimento, kGuiaOutra));
}

// Runs the procedure named by the setting `coluna`, with this form as its only argument. Only a
// failed library load is handled here, with `mensagem` and a false result; an error inside the
// procedure goes up to B_VisualizaClick, which aborts the document.
bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::executa(const char* coluna, const char* mensagem)
{
    try {
        // The form is stored as a QObject*, so the receiver must take it out as that type and cast
        // it from there.
        ChamaProcedimentoImpressao(BuscaValorConfig(QLatin1String(coluna)).toString(),
                                   {QVariant::fromValue<QObject*>(this)});
        return true;
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(QString::fromUtf8(mensagem), ui::mtError, {ui::mbOK});
        return false;
    }
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoGuia()
{
    // The same setting by which B_VisualizaClick chose the page size, so page and procedure go
    // together.
    return executa("imprime_guia_transito", kMsgImpressaoGuia);
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoCertificado()
{
    return executa("imprime_certificado_inspecao", kMsgImpressaoCertificado);
}

// Compares the first consignee and destination with those of the current row to decide whether the
// footer says DIVERSOS. Consignatario_Ini and Destino_Ini must be filled before the first call.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos()
{
    Consignatario_Fim = texto(*Q_Relatorio, "CONSIGNATARIO");
    Destino_Fim = texto(*Q_Relatorio, "DESTINO");
    // The closing values are refreshed at each call, but the decision is taken once and stands
    // until ChecouDiversos is cleared.
    if (ChecouDiversos)
        return;
    // Both must differ: with consignees A and B but the same destination X, the result is false
    // and the names are printed.
    ImprimeDiversos = Consignatario_Ini != Consignatario_Fim && Destino_Ini != Destino_Fim;
    ChecouDiversos = true;
}

// Gives the product flag that picks the morvika page, with a null COMESTIVEL counting as 0. Items
// without a registered product drop out in the join, so a note made up only of such items raises
// Abort, although Q_Relatorio, with its outer join, does list them.
int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel()
{
    // Note numbers repeat across companies: the note's own company only.
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT DISTINCT NVL(P.COMESTIVEL, 0) AS COMESTIVEL
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE NS.NOTA_SAIDA = :NOTA_SAIDA AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    q.ParamByName(QStringLiteral("NOTA_SAIDA"))->Value = m_nota.notaSaida;
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = m_nota.codigoEmpresa;
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(kCertificadoSemProdutos, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    return q.FieldByName(QStringLiteral("COMESTIVEL"))->AsInteger();
}

// Swaps each line break character for a blank instead of removing it, so the text keeps its
// length: "AB\r\nCD" becomes "AB", two blanks and "CD". It works on a copy, and the argument stays
// as it was.
QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(const QString& line)
{
    const int n = line.trimmed().size();
    QString resultado = line;
    for (int i = 0; i < n; ++i)
        if (resultado[i] == QLatin1Char('\r') || resultado[i] == QLatin1Char('\n'))
            resultado[i] = QLatin1Char(' ');
    return resultado;
}

// Writes one footer at the positions in `r`, taking the texts from the current row of Q_Relatorio,
// the dialog's fields and the note. Total_Peso and Total_Quantidade are printed as they stand, not
// the query's own totals, so they must be summed up before the call.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::imprimeRodape(const Rodape& r)
{
    print::TextPrinter& rd = *RDprint1;
    // A company without a parameter row counts as not printing its own data.
    const bool dados = !Q_Verifica_Imprime_Dados->IsEmpty() &&
                       Q_Verifica_Imprime_Dados->FieldByName(QStringLiteral("IMPRIME_DADOS_CERTIFICADO"))->AsInteger() == 1;
    // Row 0 skips the field. Col shifts each column by the same amount: with Col at 2, a field at
    // {23, 76} is written in row 23, column 78. The date lines below add Col themselves.
    auto escreve = [&](const Rodape::P& p, const QString& t) {
        if (p.l > 0)
            rd.ImpF(p.l, p.c + Col, t, print::TextStyle::Comp17);
    };
    auto origem = [&] {
        if (r.origemSoSemDados && dados)
            return;
        // What the user typed replaces the whole text, S.I.F. part included, but only in layouts
        // that ask for it. Otherwise establishment 123 with number 45 comes out as "123- S.I.F
        // 45".
        const QString digitado = edtEstabelecimentoOrigem->Text();
        escreve(r.origem, r.origemDoDialogo && !digitado.isEmpty()
                              ? digitado
                              : texto(*Q_Relatorio, "ESTABELECIMENTO_ORIGEM") + QStringLiteral("- S.I.F ") + EdtSif->Text());
    };
    auto expedidor = [&] {
        const QString t = texto(*Q_Relatorio, "ZEVEVUZURO");
        escreve(r.expedidor, r.expedidorMax ? t.left(r.expedidorMax) : t);
    };

    escreve(r.notas, texto(*Q_Relatorio, "NOTAS"));
    escreve(r.serie, edSerie->Text());
    escreve(r.peso, CompletaEsquerda(db::FormatFloat(QStringLiteral("#,##0.000"), Total_Peso), 15));
    escreve(r.quantidade, CompletaEsquerda(db::FormatFloat(QStringLiteral("#,##0.00"), Total_Quantidade), 10));
    escreve(r.temperatura, edGrau1->Text() + QLatin1Char(' ') + edGrau2->Text());
    escreve(r.embarque, texto(*Q_Relatorio, "PONTO_EMBARQUE"));
    escreve(r.remetente, texto(*Q_Relatorio, "REMETENTE"));
    if (!r.expedidorDepoisOrigem)
        expedidor();
    origem();
    if (r.expedidorDepoisOrigem)
        expedidor();
    if (dados) {
        escreve(r.cidadeEmpresa, m_nota.cidade);
        escreve(r.nomeEmpresa, r.nomeEmpresaMax ? m_nota.nomeEmpresa.left(r.nomeEmpresaMax) : m_nota.nomeEmpresa);
    }
    // The brand is fixed text for each layout that gives it a position; the MARCA column of the
    // report is not used here.
    escreve(r.marca, QStringLiteral("VELUNTA"));
    escreve(r.tolvenar, QStringLiteral("TOLVENAR - S.I.F.: ") + numeroInspecao("TARVO_SIF_TOLVENAR"));
    // Follows the decision of VerificaDiversos. The name comes from Consignatario_Ini, not from
    // the current row, while the destination further down is read from the row.
    if (ImprimeDiversos)
        escreve(r.consignatarioDiversos, QStringLiteral("DIVERSOS"));
    else
        escreve(r.consignatario, Consignatario_Ini);
    if (dados) {
        escreve(r.inspecao, QStringLiteral("S.I.F. ") + numeroInspecao(r.variavelInspecao));
        escreve(r.inspecaoNome, m_nota.nomeEmpresa);
    }
    // The two positions are alternatives, and the road transport prefix goes only with the
    // company's own data.
    if (dados)
        escreve(r.transporteCom, QStringLiteral("Rodoviário - ") + edMeioTransporte->Text());
    else
        escreve(r.transporteSem, edMeioTransporte->Text());
    if (ImprimeDiversos)
        escreve(r.destinoDiversos, QStringLiteral("DIVERSOS"));
    else
        escreve(r.destino, texto(*Q_Relatorio, "DESTINO"));
    escreve(r.horaLacre, DezoveDateTimeEdit3->Text());
    escreve(r.numeroLacre, edNumeroLacre->Text());
    // Two digits at least, so 3 copies print as "03".
    escreve(r.vias, db::FormatFloat(QStringLiteral("00"), edVias->Value()));

    QDate dia = QDate::currentDate();
    if (r.dataEmissao) {
        const QDateTime emissao = Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime;
        dia = emissao.date();
    }
    if (r.colCidade)
        rd.Imp(r.linhaData, r.colCidade + Col,
               CompletaEsquerda(texto(*Q_Relatorio, "CIDADE"), 24) + QLatin1Char(','));
    // Written whatever the row, so a layout that forgets linhaData would send the date to row 0.
    rd.Imp(r.linhaData, r.colDia + Col, dia.toString(QStringLiteral("dd")));
    rd.Imp(r.linhaData, r.colMes + Col, NomeMes(dia.month()));
    rd.Imp(r.linhaData, r.colAno + Col, dia.toString(r.anoCurto ? QStringLiteral("yy") : QStringLiteral("yyyy")));
}

namespace {

// Any other value, or none, selects the standard columns. The setting is read again for each
// footer.
bool formaC()
{
    return BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString().trimmed() == QLatin1String("METODO_C");
}

} // namespace

// The positions set before the branch hold for both forms. The standard form leaves boarding
// place, sender and shipper at row 0, so they are not printed; only the C form has them, and
// neither form prints the establishment.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario()
{
    Rodape r;
    r.cidadeEmpresa = {26, 37};
    r.nomeEmpresa = {26, 103};
    r.inspecao = {28, 47};
    r.inspecaoNome = {28, 103};
    r.transporteCom = {29, 39};
    r.destinoDiversos = {29, 96};
    r.linhaData = 34;
    if (!formaC()) {
        r.notas = {23, 32}, r.serie = {23, 60}, r.peso = {23, 76}, r.quantidade = {23, 97}, r.temperatura = {23, 113};
        r.marca = {27, 33}, r.consignatarioDiversos = {27, 103}, r.consignatario = {26, 95};
        r.transporteSem = {29, 35}, r.destino = {29, 96};
        r.horaLacre = {30, 47}, r.numeroLacre = {30, 100}, r.vias = {31, 87};
        r.colDia = 94, r.colMes = 106, r.colAno = 135;
    } else {
        r.notas = {23, 24}, r.serie = {23, 44}, r.peso = {23, 66}, r.quantidade = {23, 87}, r.temperatura = {23, 103};
        r.embarque = {26, 31}, r.remetente = {26, 95}, r.expedidor = {28, 97};
        r.marca = {27, 25}, r.consignatarioDiversos = {27, 89}, r.consignatario = {27, 99};
        r.transporteSem = {29, 28}, r.destino = {29, 92};
        r.horaLacre = {30, 38}, r.numeroLacre = {30, 89}, r.vias = {31, 79};
        r.colDia = 87, r.colMes = 97, r.colAno = 122;
    }
    imprimeRodape(r);
}

// The company's own fields sit as on the certificate, and the rest depends on the form. Only the C
// form prints the boarding place, sender, shipper, establishment and city.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVelunta()
{
    Rodape r;
    r.cidadeEmpresa = {26, 37};
    r.nomeEmpresa = {26, 103};
    r.inspecao = {28, 47};
    r.inspecaoNome = {28, 103};
    r.transporteCom = {29, 39};
    if (!formaC()) {
        r.notas = {23, 32}, r.serie = {23, 60}, r.peso = {23, 76}, r.quantidade = {23, 97}, r.temperatura = {23, 113};
        r.marca = {27, 33}, r.consignatarioDiversos = {27, 103}, r.consignatario = {27, 103};
        r.transporteSem = {28, 35}, r.destinoDiversos = {27, 92}, r.destino = {29, 96};
        r.horaLacre = {30, 47}, r.numeroLacre = {30, 100}, r.vias = {31, 87};
        r.linhaData = 34, r.colDia = 94, r.colMes = 106, r.colAno = 135;
    } else {
        // Below the totals in row 23, this form lies two rows higher than the certificate's C
        // form: boarding place in row 24 instead of 26, seal in 28 instead of 30, date in 32
        // instead of 34.
        r.notas = {23, 25}, r.serie = {23, 55}, r.peso = {23, 71}, r.quantidade = {23, 92}, r.temperatura = {23, 107};
        r.embarque = {24, 31}, r.remetente = {24, 95}, r.expedidor = {26, 97}, r.origem = {26, 41};
        r.marca = {25, 28}, r.consignatarioDiversos = {25, 98}, r.consignatario = {25, 98};
        r.transporteSem = {27, 30}, r.destinoDiversos = {27, 92}, r.destino = {27, 92};
        r.horaLacre = {28, 40}, r.numeroLacre = {28, 96}, r.vias = {29, 80};
        r.linhaData = 32, r.colCidade = 25, r.colDia = 77, r.colMes = 95, r.colAno = 126;
    }
    imprimeRodape(r);
}

// One set of positions for both forms, from which the standard form then takes fields away. No
// inspection position is given, so the S.I.F. text is not printed even when the company prints its
// own data.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVeluntaPomtelha()
{
    Rodape r;
    // The standard form's series, weight and quantity at the C form's columns.
    r.notas = {24, 25}, r.serie = {24, 55}, r.peso = {24, 71}, r.quantidade = {24, 92}, r.temperatura = {24, 107};
    r.embarque = {26, 26}, r.remetente = {26, 87}, r.expedidor = {28, 87}, r.expedidorMax = 35;
    r.origem = {28, 27};
    r.cidadeEmpresa = {28, 37}, r.nomeEmpresa = {28, 103}, r.nomeEmpresaMax = 35;
    r.marca = {27, 26}, r.consignatarioDiversos = {27, 90}, r.consignatario = {27, 87};
    // Both transport variants share one position, so the company setting changes only the prefix.
    r.transporteSem = {29, 26}, r.transporteCom = {29, 26}, r.destinoDiversos = {29, 87}, r.destino = {29, 87};
    r.numeroLacre = {30, 87};
    r.linhaData = 34;
    if (!formaC()) {
        // Assigning {} puts the row back to 0, which is how a field set above is dropped for the
        // standard form.
        r.embarque = {}, r.remetente = {}, r.expedidor = {}, r.origem = {};
        r.horaLacre = {30, 50}, r.vias = {31, 60};
        r.colDia = 75, r.colMes = 95, r.colAno = 120;
    } else {
        r.horaLacre = {30, 30}, r.vias = {31, 56};
        // Only this form prints the year with two digits, 2031 as "31".
        r.colCidade = 23, r.colDia = 70, r.colMes = 93, r.colAno = 117, r.anoCurto = true;
    }
    imprimeRodape(r);
}

// Weight and quantity have no position, so this footer prints neither total. The columns do not
// depend on the calculation method.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioMarquena()
{
    Rodape r;
    r.notas = {38, 25}, r.serie = {38, 83}, r.temperatura = {38, 135};
    r.embarque = {41, 34}, r.remetente = {41, 101}, r.consignatarioDiversos = {42, 103}, r.consignatario = {42, 103};
    r.origem = {43, 41}, r.origemSoSemDados = true, r.expedidor = {43, 100}, r.expedidorDepoisOrigem = true;
    // Under (=1) the inspection text takes the establishment's place, the company name the free row above.
    r.inspecao = {43, 41}, r.inspecaoNome = {42, 34}, r.variavelInspecao = "TARVO_SIF_MARQUENA";
    r.transporteSem = {44, 33}, r.transporteCom = {44, 33};
    r.destinoDiversos = {44, 98}, r.destino = {44, 98};
    r.horaLacre = {45, 48}, r.numeroLacre = {46, 30}, r.vias = {47, 99};
    r.linhaData = 51, r.colCidade = 68, r.colDia = 114, r.colMes = 125, r.colAno = 151;
    imprimeRodape(r);
}

// Shares the certificate's positions outright, so moving a field there moves it on the guide as
// well.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoMarquena()
{
    ImprimeTotaisCertificadoSanitarioMarquena();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoTolvenar()
{
    Rodape r;
    r.notas = {24, 25}, r.serie = {24, 55}, r.peso = {24, 71}, r.quantidade = {24, 89}, r.temperatura = {24, 107};
    r.embarque = {27, 28}, r.remetente = {27, 88}, r.consignatarioDiversos = {28, 90}, r.consignatario = {28, 90};
    // A typed establishment takes precedence over the report's one.
    r.expedidor = {29, 90}, r.origem = {29, 36}, r.origemDoDialogo = true;
    // Company city and inspection text on the free row 33 rather than over the establishment.
    r.cidadeEmpresa = {33, 28}, r.nomeEmpresa = {29, 103};
    r.tolvenar = {28, 26};
    r.inspecao = {33, 60}, r.inspecaoNome = {29, 103}, r.variavelInspecao = "TARVO_SIF_TOLVENAR";
    r.transporteSem = {30, 27}, r.transporteCom = {30, 39};
    r.destinoDiversos = {30, 87}, r.destino = {30, 87};
    r.horaLacre = {31, 38}, r.numeroLacre = {31, 89}, r.vias = {32, 78};
    // The date printed is the note's issue date, so Q_Relatorio must be running the variant that
    // returns DATA_EMISSAO.
    r.linhaData = 35, r.colCidade = 28, r.colDia = 73, r.colMes = 96, r.colAno = 121, r.dataEmissao = true;
    imprimeRodape(r);
}
