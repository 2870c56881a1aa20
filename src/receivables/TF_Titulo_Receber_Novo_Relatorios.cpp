// The list's two printouts: the listing of the titles on screen ("Listagem de Títulos a
// Receber") and the occurrence report of one title ("Título a Receber Manual"), previewed or
// printed to a PDF that is stored beside the title.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "framework/ColunasRelatorio.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/Listing.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceber.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Used by the listing only; the occurrence report takes its number formats from the fields of its
// query.
const QString kFormatoValor = QStringLiteral("##,##0.00");
constexpr double kFonte = 8;
// Height of a text line in the occurrence report. Rows are set one unit further apart than this,
// at steps of 5.5.
constexpr double kLinha = 4.5;

// The listing's line: title, field, left and width in millimetres, amount.
const ColunaRelatorio kColunasListagem[] = {
    {"Emp.", "CODIGO_EMPRESA", 0, 10, false},
    {"Chave", "CHAVE", 11, 16, false},
    {"Esp.", "CODIGO_ESPECIE", 29, 10, false},
    {"Número", "NUMERO_TITULO", 40, 28, false},
    {"Favorecido", "DESCRICAO_TITULO", 69, 80, false},
    {"Emissão", "DATA_EMISSAO", 150, 20, false},
    {"Vencimento", "DATA_VENCIMENTO", 171, 22, false},
    {"Vr. Original", "VALOR", 195, 26, true},
    {"Vr. Recebido", "VALOR_RECEBIDO_GRID", 222, 26, true},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", 249, 28, true},
};

// The occurrence report reads one title with the list's descriptions; the companies the user may
// not see are left out.
const char* const kSqlRelatorioTituloReceber = R"(SELECT /*PRG #4049*/ T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,
       '(' || TO_CHAR(LOC.CODIGO_EMPRESA, 'fm00') || ') ' || LOC.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       '(' || TO_CHAR(EMP.CODIGO_EMPRESA, 'fm00') || ') ' || EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       ES.CODIGO_ESPECIE || ' - ' || ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       NVL2(T.CODIGO_CLIENTE, T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL, NULL) RAZAO_SOCIAL_CLIENTE,
       NVL2(T.CODIGO_CLIENTE_EMITENTE, T.CODIGO_CLIENTE_EMITENTE || ' - ' || EMI.RAZAO_SOCIAL, NULL) RAZAO_SOCIAL_EMITENTE,
       NVL2(T.CODIGO_REPRESENTANTE, T.CODIGO_REPRESENTANTE || ' - ' || REP.RAZAO_SOCIAL, NULL) RAZAO_SOCIAL_REPRESENTANTE,
       NVL2(T.CODIGO_EMPENHO, T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO, NULL) DESCRICAO_EMPENHO,
       NVL2(T.CODIGO_BANCO, T.CODIGO_BANCO || ' - ' || B.NOME, NULL) NOME_BANCO,
       NVL2(CC.NUMERO_CONTA, CC.NUMERO_CONTA || ' - ' || CC.NOME, NULL) NOME_CONTA_CORRENTE,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, I.DESCRICAO DESCRICAO_INDICE, T.VALOR, T.MULTA,
       T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.ABATIMENTO, INAC.CIFRA CIFRA_MOEDA_NACIONAL,
       ##VALORES##,
       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') CRIACAO, T.OBSERVACAO,
       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'ddmmyyyy_hh24miss') ARQUIVO
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO.EMPRESAS_PERMITIDAS PERM ON PERM.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  ##MOEDAS##
  LEFT JOIN TARVO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CLIENTE EMI ON EMI.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)";

// The PDF of the report, replacing the title's stored one or stored as its first.
const char* const kSqlGuardaAnexo = R"(BEGIN
  UPDATE TARVO_FIN.TITULO_RECEBER_ANEXO
     SET NOME_RELATORIO = :nome_relatorio, RELATORIO_APROVACAO = :relatorio_aprovacao
   WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT INTO TARVO_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO,
      RELATORIO_APROVACAO)
    VALUES (TARVO_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :sequencial_titulo_receber, :nome_relatorio,
      :relatorio_aprovacao);
  END IF;
END;)";

// Adds an element in this file's font size and returns the element added, so the caller can go on
// changing it.
print::ReportElement& Texto(print::ReportBand& banda, const print::ReportElement& elemento, bool negrito = false)
{
    return TextoRelatorio(banda, elemento, kFonte, negrito);
}

} // namespace

// Builds both reports and the query of the second, to be filled and shown later by B_PrintClick
// and GeraRelatorio. The element names given here are what the later code searches for with Find,
// whose result it uses without a null test, so a name changed here has to be changed there too.
void TF_Titulo_Receber_Novo::CriaRelatorios()
{
    // --- the listing ------------------------------------------------------------------------
    ppRelatorio = std::make_unique<print::Report>();
    // The report gets a bare pointer to this object, which the window owns. Replacing or releasing
    // ppDados while ppRelatorio is still in use would leave the report pointing at freed data.
    ppDados = std::make_unique<print::QueryData>(*Q_Titulo_Receber);
    print::Report& r = *ppRelatorio;
    r.Data = ppDados.get();
    FormaListagem forma;
    // The order of these captions has to match the array of check boxes in B_PrintClick, which
    // marks ppCheckBox1 to ppCheckBox3 by position.
    forma.situacoes = {QStringLiteral("Abertos"), QStringLiteral("Liquidados"), QStringLiteral("Vencidos")};
    forma.xEmpresa = 76;
    forma.xTotal = 150;
    forma.formatoValor = kFormatoValor;
    MontaListagem(r, QStringLiteral("Listagem de Títulos a Receber"), kColunasListagem, forma);
    // Renamed so that B_PrintClick finds the label as ppUsuario. This has to follow MontaListagem,
    // because the label must exist before it can be found.
    r.PageFooter.Find(QStringLiteral("QRLabelSistema"))->name = QStringLiteral("ppUsuario");

    // --- the occurrence report --------------------------------------------------------------
    Q_RelatorioTituloReceber = new db::Query(this);
    Q_RelatorioTituloReceber->setObjectName(QStringLiteral("Q_RelatorioTituloReceber"));
    // The markers are replaced before the text reaches the query. The two fragments must bring
    // what the fixed text uses or expects but does not define: the CFG alias in the currency join,
    // the VALOR_ATUALIZADO column formatted below, and the HOJE parameter set by GeraRelatorio.
    Q_RelatorioTituloReceber->SQL = QString::fromUtf8(kSqlRelatorioTituloReceber)
                                        .replace(QStringLiteral("##VALORES##"), receivables::SqlValoresTitulo())
                                        .replace(QStringLiteral("##MOEDAS##"), receivables::SqlMoedasConfiguracao());
    // Set again at each opening. The daily interest gets four decimals because small rates would
    // vanish with two: 0.0333 would print as 0.03.
    Q_RelatorioTituloReceber->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR", "MULTA", "DESCONTO", "ABATIMENTO", "VALOR_ATUALIZADO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.00");
        q.FieldByName(QStringLiteral("MORA_DIARIA"))->DisplayFormat = QStringLiteral(",0.0000");
    };
    ppDadosOcorrencia = std::make_unique<print::QueryData>(*Q_RelatorioTituloReceber);
    ppReport_Ocorrencia = std::make_unique<print::Report>();
    print::Report& o = *ppReport_Ocorrencia;
    // As with the listing, the report only points at the data object, so ppDadosOcorrencia must
    // last as long as the report is used.
    o.Data = ppDadosOcorrencia.get();
    o.PageSize = QPageSize(QPageSize::A4);
    o.Margins = QMarginsF(10, 10, 10, 10);
    o.PrintIfEmpty = false;
    print::ApplyDefaultFrame(o, QStringLiteral("Título a Receber Manual"));
    // An empty picture reserves the space; ppReport_OcorrenciaBeforePrint finds it by this name
    // and puts the logo in.
    o.PageHeader.Add(print::ReportElement::Picture(QRectF(0, 0, 45, 18), QImage())).name = QStringLiteral("ppImage1");
    o.PageFooter.Find(QStringLiteral("QRLabelSistema"))->name = QStringLiteral("ppUsuario");
    // The issue moment as the plant reads it, without seconds.
    print::ReportElement* emissao = o.PageFooter.Find(QStringLiteral("QRSysData1"));
    // Turned from a system value into a plain label, so that it shows the text written by
    // ppReport_OcorrenciaBeforePrint and not a value the report works out itself.
    emissao->kind = print::ElementKind::Label;
    emissao->name = QStringLiteral("ppEmissao");

    print::ReportBand& d = o.Detail;
    // Left edge of the values. Captions are two units narrower, from 0 to 38, which leaves a gap
    // before the value at 40.
    const double rotulo = 40;
    double y = 2;
    // Caption, column and whether it is an amount (right-aligned in a narrow box); the discount is
    // a rate followed by the date it holds until, the updated value is in reais whatever the
    // title's currency.
    const struct
    {
        const char* titulo;
        const char* campo;
        bool valor;
    } linhas[] = {
        {"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", false},
        {"Chave", "CHAVE", false},
        {"Número", "NUMERO_TITULO", false},
        {"Empresa", "RAZAO_SOCIAL_EMPRESA", false},
        {"Espécie", "DESCRICAO_ESPECIE_TITULO", false},
        {"Cliente", "RAZAO_SOCIAL_CLIENTE", false},
        {"Emitente", "RAZAO_SOCIAL_EMITENTE", false},
        {"Agente", "RAZAO_SOCIAL_REPRESENTANTE", false},
        {"Conta Contábil", "DESCRICAO_EMPENHO", false},
        {"Banco", "NOME_BANCO", false},
        {"Conta Corrente", "NOME_CONTA_CORRENTE", false},
        {"Movimento", "DATA_EMISSAO", false},
        {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", false},
        {"Vencimento", "DATA_VENCIMENTO", false},
        {"Moeda", "DESCRICAO_INDICE", false},
        {"Valor", "VALOR", true},
        {"Multa", "MULTA", true},
        {"Mora Diária", "MORA_DIARIA", true},
        {"Desconto", "DESCONTO", true},
        {"Abatimento", "ABATIMENTO", true},
        {"Valor Atualizado", "VALOR_ATUALIZADO", true},
        {"Criação", "CRIACAO", false},
    };
    // Each entry becomes one row of caption and value, and y moves down 5.5 per row. Starting at
    // 2, the 22 entries end with y at 123, where the remarks go. An entry added to the table moves
    // the remarks and the band height along with it.
    for (const auto& l : linhas) {
        const QLatin1String campo(l.campo);
        Texto(d, print::ReportElement::Label(QRectF(0, y, rotulo - 2, kLinha), QString::fromUtf8(l.titulo)), true);
        Texto(d, print::ReportElement::Data(QRectF(rotulo, y, l.valor ? 30 : 150, kLinha), campo, QString(),
                                            l.valor ? Qt::AlignRight : Qt::AlignLeft));
        // The discount row goes on to the right of its value: the value box covers 40 to 70, the
        // percent caption 72 to 88 and the limit date 90 to 120.
        if (campo == QLatin1String("DESCONTO")) {
            Texto(d, print::ReportElement::Label(QRectF(rotulo + 32, y, 16, kLinha), QStringLiteral("%        Até")));
            Texto(d, print::ReportElement::Data(QRectF(rotulo + 50, y, 30, kLinha), QStringLiteral("DATA_DESCONTO")));
        } else if (campo == QLatin1String("VALOR_ATUALIZADO")) {
            // The currency sign lies over the left end of the amount's own box, 40 to 50 within 40
            // to 70. The two can share it because the amount is aligned to the right.
            Texto(d, print::ReportElement::Data(QRectF(rotulo, y, 10, kLinha), QStringLiteral("CIFRA_MOEDA_NACIONAL")));
        }
        y += kLinha + 1;
    }
    Texto(d, print::ReportElement::Label(QRectF(0, y, rotulo - 2, kLinha), QStringLiteral("Observação")), true);
    // The remarks take all the width left of the band beyond the captions, and as a memo they can
    // hold longer text than the other rows.
    Texto(d, print::ReportElement::Memo(QRectF(rotulo, y, o.BandWidth() - rotulo, kLinha), QStringLiteral("OBSERVACAO")));
    // Computed from the last row: with y at 123 the band is 129.5 high, which is the remarks line
    // plus a margin of 2.
    d.height = y + kLinha + 2;
    // The callback holds the window's pointer, which is sound as long as the report does not
    // outlive the window that owns it.
    o.BeforePrint = [this](print::Report&) { ppReport_OcorrenciaBeforePrint(); };
}

// Fills the listing's header from the window's present state, reads the rows again if a grid order
// is set, and then shows the preview. The labels are looked up by the names set in CriaRelatorios.
void TF_Titulo_Receber_Novo::B_PrintClick()
{
    // The base listing is of a named grid; this window names none to it and prints its own.
    print::Report& r = *ppRelatorio;
    const ui::CheckBox* caixas[] = {CB_Abertos, CB_Liquidados, CB_Vencidos};
    // Position i of the array goes to ppCheckBox number i + 1, so CB_Vencidos at index 2 marks
    // ppCheckBox3. An unticked box gets an empty text, which also wipes the X of an earlier
    // printing.
    for (int i = 0; i < 3; ++i)
        r.Find(QStringLiteral("ppCheckBox%1").arg(i + 1))->text = caixas[i]->Checked() ? QStringLiteral("X") : QString();
    r.Find(QStringLiteral("ppUsuario"))->text = RetornaUsuario().trimmed();
    // The company's name is read only when its query is open and has a row; otherwise the label is
    // emptied, so no name stays from an earlier printing.
    r.Find(QStringLiteral("ppEmpresa"))->text =
        Q_Empresa->Active() && !Q_Empresa->IsEmpty() ? Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString()
                                                     : QString();
    db::Query& q = *Q_Titulo_Receber;
    // Lives until the end of the method, so it covers both the reopening below and the whole
    // preview. It has to be declared before the query is closed.
    DadosParados parada(q);
    // In the grid's order: the database sorts the list.
    if (!OrdenacaoCxGrid.isEmpty() && q.Active()) {
        // Closing and opening runs the query again, which is how a changed order reaches the rows.
        // With no grid order, or with the list closed, the query is left as it is.
        q.Close();
        q.Open();
    }
    VisualizaRelatorio(r);
}

// Runs before the report prints and fills the parts that do not come from the query: logo, user
// and moment of issue.
void TF_Titulo_Receber_Novo::ppReport_OcorrenciaBeforePrint()
{
    print::Report& o = *ppReport_Ocorrencia;
    // The logo is fetched once for the life of the window. The flag is set before the fetch, so a
    // fetch that fails or gives no image is not tried again at each printing.
    if (!m_logotipoOcorrencia) {
        m_logotipoOcorrencia = true;
        // A company without a readable logo prints without one.
        o.Find(QStringLiteral("ppImage1"))->image = RetornaLogotipoEmpresa();
    }
    o.Find(QStringLiteral("ppUsuario"))->text = QStringLiteral("Usuário: ") + RetornaUsuario().trimmed();
    // The moment is stored first and the label is made from it, so the report's print date and the
    // printed text cannot differ.
    o.PrintDate = QDateTime::currentDateTime();
    o.Find(QStringLiteral("ppEmissao"))->text = o.PrintDate.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Opens the report's query for one title and then either previews it or stores it as a PDF.
// GeraArquivo 1 stores; any other value previews. The message about missing data appears only with
// 0, so with 1 a title that is not found, or whose company the user may not see, ends the call
// silently and stores nothing.
void TF_Titulo_Receber_Novo::GeraRelatorio(const QVariant& Chave, const QDate& Data, int GeraArquivo)
{
    db::Query& q = *Q_RelatorioTituloReceber;
    // Closed first, so that the new parameters take effect on the opening below even if an earlier
    // call left rows.
    q.Close();
    q.ParamByName(QStringLiteral("CHAVE"))->Value = Chave;
    // The empty QTime makes the moment midnight of the given day, so the values are worked out for
    // a date without a time of day.
    q.ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(Data, QTime());
    q.Open();
    // Closes the query on every way out, exceptions included. It stays open until the preview call
    // returns or the PDF is stored, because the report reads its rows from it.
    struct Fecha
    {
        db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{q};
    if (q.IsEmpty()) {
        if (GeraArquivo == 0)
            ui::MessageDlg(QStringLiteral("Não Existe dados para ser impresso."), ui::mtInformation, {ui::mbOK});
        return;
    }
    if (GeraArquivo != 1) {
        VisualizaRelatorio(*ppReport_Ocorrencia);
        return;
    }
    // Printed without a dialog into a folder of this call alone, which goes with the file also
    // when storing it fails. The block runs in the caller's unit of work.
    const QString nome = q.FieldByName(QStringLiteral("ARQUIVO"))->AsString() + QStringLiteral(".PDF");
    QTemporaryDir pasta;
    // Tested before the path is used, since without a folder the export would have nowhere to
    // write.
    if (!pasta.isValid())
        throw platform::Exception(QStringLiteral("Não foi possível criar a pasta temporária do relatório: %1")
                                      .arg(pasta.errorString()));
    // The name comes from the query as TR, the title's key and the database's date and time, so
    // for title 512 it starts with TR512_ and changes from one run to the next. The same name is
    // stored beside the PDF.
    const QString caminho = pasta.filePath(nome);
    ppReport_Ocorrencia->ExportPdf(caminho);
    QFile arquivo(caminho);
    // Also catches an export that left no file: the missing file fails to open, and the exception
    // keeps the stored attachment from being replaced.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw platform::Exception(QStringLiteral("Não foi possível ler o relatório %1: %2").arg(nome, arquivo.errorString()));
    // The whole file is read into memory and closed before the database is called, so no open
    // handle stands in the way when the temporary folder is removed.
    const QByteArray pdf = arquivo.readAll();
    arquivo.close();
    db::Query guarda;
    guarda.SQL = QString::fromUtf8(kSqlGuardaAnexo);
    // The block uses each parameter in both its UPDATE and its INSERT, but each name is set once.
    // The title's key decides which of the two takes effect, so a later report of the same title
    // overwrites both the name and the content.
    guarda.ParamByName(QStringLiteral("nome_relatorio"))->Value = nome;
    guarda.ParamByName(QStringLiteral("relatorio_aprovacao"))->Value = pdf;
    guarda.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = Chave;
    // Nothing is committed here. If the caller rolls back, the stored PDF goes with the rest of
    // its work.
    guarda.ExecSQL();
}
