// The DIFAL pages of an item: the recipient's ICMS standing, the group item's calculation form,
// the calculation over the item row and the "Calcular" buttons of both layouts.
#include "outgoing_invoices/items/DifalItem.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using namespace Qt::StringLiterals;

namespace {

// One field of a DIFAL page: an existing edit (re-captioned and placed) or a new one.
struct CampoDifal
{
    // Address of the form's own pointer, so that DispoeDifal can store a newly created edit in it.
    ui::DBEdit** edit;
    // Object name of the edit; its label is looked up or created as "lbl_" plus this name.
    const char* nome;
    const char* rotulo;
    // Read only when DispoeDifal creates the edit; an existing edit keeps the field it already
    // has.
    const char* campo;
};

// Four columns of 210 pixels, 44 between rows; returns the y below the last row.
int DispoeDifal(QWidget* pagina, std::initializer_list<CampoDifal> campos)
{
    int i = 0;
    for (const CampoDifal& c : campos) {
        // The remainder gives the column and the quotient the row. The sixth field has i = 5, so
        // column 1 and row 1: x = 8 + 210 = 218 and y = 4 + 44 = 48.
        const int x = 8 + (i % 4) * 210, y = 4 + (i / 4) * 44;
        ++i;
        auto* rotulo = pagina->findChild<ui::Label*>(u"lbl_"_s + QLatin1String(c.nome));
        // An existing label is reused and only gets a new caption and place, so a field never ends
        // up with two labels.
        if (!rotulo)
            rotulo = new ui::Label(pagina, u"lbl_"_s + QLatin1String(c.nome));
        rotulo->SetCaption(QString::fromUtf8(c.rotulo));
        rotulo->SetBounds(x, y, 200, 16);
        // A null pointer is the sign that the edit has to be created. Pointers in the list must
        // therefore be null or valid before the call.
        if (!*c.edit) {
            *c.edit = new ui::DBEdit(pagina, QString::fromLatin1(c.nome));
            (*c.edit)->setProperty("campo", QString::fromLatin1(c.campo));
        }
        (*c.edit)->SetBounds(x, y + 16, 120, 24);
    }
    // Adding 3 before the division rounds the number of rows up. Nine fields make 12 / 4 = 3 rows,
    // so the result is 4 + 3 * 44 = 136.
    return 4 + ((i + 3) / 4) * 44;
}

} // namespace

// Lays out the same nine fields on both pages and prepares the query for the recipient. The normal
// page mostly rearranges edits that exist already, while the complement page gets edits of its
// own. LigaDifal needs the button and the query made here, so it comes afterwards.
void TF_Nota_Avulsa_Detalhe_Item::CriaDifal()
{
    // These edits do not exist yet. They must be null before DispoeDifal runs, since it would
    // otherwise take the pointer for a finished edit and call SetBounds on it.
    edtReducaoDifal = edtPartilhaDifal = nullptr;
    DB_BaseCalcUFTermino = edtAliquotaInternaDestino2 = edtReducaoDifal2 = edtAliquotaInter2 = edtPartilhaDifal2 =
        edtValorDifalDestino2 = edtValorDifalRemetente2 = edtPercentualPobreza2 = edtValorPobreza2 = nullptr;
    int y = DispoeDifal(tsDifal, {
                                     {&edtBaseDifal, "edtBaseDifal", "Base Calc. UF Término", ""},
                                     {&edtAliquotaInternaDestino, "edtAliquotaInternaDestino", "Alíquota UF Término", ""},
                                     {&edtReducaoDifal, "edtReducaoDifal", "Alíquota Redução UF Término",
                                      "ALIQ_INT_REDUCAO_DEST_DIFAL"},
                                     {&edtPartilhaDifal, "edtPartilhaDifal", "Percentual Partilha",
                                      "PERCENTUAL_ICMS_INTER_PART"},
                                     {&edtValorDifalDestino, "edtValorDifalDestino", "Valor ICMS Término", ""},
                                     {&edtValorDifalRemetente, "edtValorDifalRemetente", "Valor ICMS Início", ""},
                                     {&edtPercentualPobreza, "edtPercentualPobreza", "Percentual Combate Pobreza", ""},
                                     {&edtValorPobreza, "edtValorPobreza", "Valor Combate Pobreza", ""},
                                     {&edtAliquotaInter, "edtAliquotaInter", "Alíquota InterEstadual", ""},
                                 });
    // With nine fields the rows end at 136, which puts the button at y 140.
    b_calcula_difal->SetBounds(8, y + 4, 90, 26);
    y = DispoeDifal(tsDifalComplemento,
                    {
                        {&DB_BaseCalcUFTermino, "DB_BaseCalcUFTermino", "Base Calc. UF Término",
                         "BASE_CALCULO_ICMS_UF_DESTINO"},
                        {&edtAliquotaInternaDestino2, "edtAliquotaInternaDestino2", "Alíquota UF Término",
                         "ALIQ_ICMS_INTERNA_UF_DESTINO"},
                        {&edtReducaoDifal2, "edtReducaoDifal2", "Alíquota Redução UF Término",
                         "ALIQ_INT_REDUCAO_DEST_DIFAL"},
                        {&edtPartilhaDifal2, "edtPartilhaDifal2", "Percentual Partilha", "PERCENTUAL_ICMS_INTER_PART"},
                        {&edtValorDifalDestino2, "edtValorDifalDestino2", "Valor ICMS Término",
                         "VALOR_ICMS_INTER_UF_DESTINO"},
                        {&edtValorDifalRemetente2, "edtValorDifalRemetente2", "Valor ICMS Início",
                         "VALOR_ICMS_INTER_UF_REM"},
                        {&edtPercentualPobreza2, "edtPercentualPobreza2", "Percentual Combate Pobreza",
                         "PERCENTUAL_COMBATE_POBREZA"},
                        {&edtValorPobreza2, "edtValorPobreza2", "Valor Combate Pobreza", "VALOR_COMBATE_POBREZA"},
                        {&edtAliquotaInter2, "edtAliquotaInter2", "Alíquota InterEstadual", "ALIQUOTA_ICMS_INTER"},
                    });
    btnCalculoDifal2 = new ui::Button(tsDifalComplemento, u"btnCalculoDifal2"_s, u"Calcular"_s);
    // Both pages have the same number of fields, so the first button's position also fits below
    // the second page's rows.
    btnCalculoDifal2->SetBounds(b_calcula_difal->x(), b_calcula_difal->y(), 90, 26);
    // The interstate rate is the ICMS rate, copied by the calculation: kept out of sight.
    for (ui::DBEdit* e : {edtAliquotaInter, edtAliquotaInter2}) {
        e->SetVisible(false);
        e->SetEnabled(false);
        // The label is a separate control and would stay on the page if only the edit were hidden.
        if (auto* r = e->parentWidget()->findChild<QWidget*>(u"lbl_"_s + e->objectName()))
            r->hide();
    }

    // The first matching CASE branch wins: the non-contributor flag and state 'EX' give 9 before
    // the registration is looked at. For entity types J and F a blank registration counts as
    // 'ISENTO' and gives 2, any other text gives 1. The two halves of the union serve customers
    // and suppliers, and a null or zero code switches its half off. The supplier half returns 0 as
    // final consumer, so ConsumidorFinalContribuinte cannot be true through a supplier.
    Q_Entidade = CriaConsulta(this, u"Q_Entidade"_s, uR"(SELECT /*PRG# 4489*/
       CASE WHEN NVL(X.NAO_CONTRIBUINTE_ICMS, 0) = 1 THEN 9
            WHEN X.UF = 'EX' THEN 9
            WHEN X.TIPO_ENTIDADE IN ('J', 'F') THEN
                 CASE WHEN NVL(TRIM(X.RG_INSCRICAO), 'ISENTO') = 'ISENTO' THEN 2 ELSE 1 END
            ELSE 9 END INDICADOR,
       NVL(X.NAO_CONTRIBUINTE_ICMS, 0) NAO_CONTRIBUINTE_ICMS, X.CONSUMIDOR_FINAL
  FROM (SELECT E.NAO_CONTRIBUINTE_ICMS, E.UF, E.TIPO_ENTIDADE, E.RG_INSCRICAO, NVL(C.CONSUMIDOR_FINAL, 0) CONSUMIDOR_FINAL
          FROM TARVO_VEN.ENTIDADE E
          JOIN TARVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE
         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND NVL(:CODIGO_CLIENTE, 0) > 0
        UNION ALL
        SELECT E.NAO_CONTRIBUINTE_ICMS, E.UF, E.TIPO_ENTIDADE, E.RG_INSCRICAO, 0
          FROM TARVO_VEN.ENTIDADE E
          JOIN TARVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE
         WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND NVL(:CODIGO_FORNECEDOR, 0) > 0) X)"_s);
}

void TF_Nota_Avulsa_Detalhe_Item::LigaDifal()
{
    // The parameters are set by the query's own event, so code that opens it need not know about
    // them.
    Q_Entidade->BeforeOpen = [this](db::Query&) { Q_EntidadeBeforeOpen(); };
    // Both layouts share one handler, which works on the item row and not on the edits of a
    // particular page.
    for (ui::Button* b : {b_calcula_difal, btnCalculoDifal2})
        b->OnClick = [this] { btnCalculoDifal1Click(); };
    tsDifal->OnShow = [this] { TabDIFALShow(); };
}

// Takes both codes from the note's header at the moment of opening. While the query stays open it
// keeps the recipient it was opened with.
void TF_Nota_Avulsa_Detalhe_Item::Q_EntidadeBeforeOpen()
{
    db::Query& nota = *Cabecalho()->MainTable;
    Q_Entidade->ParamByName(u"CODIGO_CLIENTE"_s)->Value = nota.FieldByName(u"CODIGO_CLIENTE"_s)->Value();
    Q_Entidade->ParamByName(u"CODIGO_FORNECEDOR"_s)->Value = nota.FieldByName(u"CODIGO_FORNECEDOR"_s)->Value();
}

// Opens the recipient query on first use. A recipient that is not found counts as false.
bool TF_Nota_Avulsa_Detalhe_Item::ConsumidorFinalContribuinte()
{
    if (!Q_Entidade->Active())
        Q_Entidade->Open();
    return !Q_Entidade->IsEmpty() && Q_Entidade->FieldByName(u"INDICADOR"_s)->AsInteger() == 1 &&
           Q_Entidade->FieldByName(u"CONSUMIDOR_FINAL"_s)->AsInteger() == 1;
}

// Finds the calculation form of the product's ICMS group for the customer's region. Both a missing
// group and a blank form fall back to "N", so CalculaDifal never passes an empty form on.
QString TF_Nota_Avulsa_Detalhe_Item::BuscaFormaDifal()
{
    db::Query& nota = *Cabecalho()->MainTable;
    auto grupo = GrupoIcmsDoProduto(Campo("SEQUENCIAL_PRODUTO")->Value(),
                                    RetornaRegiaoCliente(nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsFloat()), QString());
    if (grupo->IsEmpty())
        return u"N"_s;
    const QString forma = grupo->FieldByName(u"FORMA_DIFAL_CONSUMIDOR_FINAL"_s)->AsString();
    return forma.isEmpty() ? u"N"_s : forma;
}

// Copies the row into a plain structure, has difal_item::Calcula work on it, and writes the
// results back. No field is written before the calculation has finished, so it sees one consistent
// set of inputs.
void TF_Nota_Avulsa_Detalhe_Item::CalculaDifal()
{
    if (!EmEdicao())
        return;
    // 1.
    if (!Q_Entidade->Active())
        Q_Entidade->Open();
    const QString forma = BuscaFormaDifal();
    difal_item::Destinatario destinatario;
    // Without a recipient row the structure keeps its initial values.
    if (!Q_Entidade->IsEmpty()) {
        destinatario.indicador = Q_Entidade->FieldByName(u"INDICADOR"_s)->AsInteger();
        destinatario.naoContribuinte = Q_Entidade->FieldByName(u"NAO_CONTRIBUINTE_ICMS"_s)->AsInteger();
        destinatario.consumidorFinal = Q_Entidade->FieldByName(u"CONSUMIDOR_FINAL"_s)->AsInteger();
    }
    difal_item::Item d;
    d.baseCalculoIcms = Numero("BASE_CALCULO_ICMS");
    d.valorIcmsNfe = Numero("VALOR_ICMS_NFE");
    d.valorTotal = Numero("VALOR_TOTAL");
    d.icms = Numero("ICMS");
    d.aliqInternaDestino = Numero("ALIQ_ICMS_INTERNA_UF_DESTINO");
    d.reducaoDestino = Numero("ALIQ_INT_REDUCAO_DEST_DIFAL");
    // The two percentages are passed as variants, not through Numero, so that the calculation can
    // tell an empty field from a zero.
    d.percentualPartilha = Campo("PERCENTUAL_ICMS_INTER_PART")->Value();
    d.percentualPobreza = Campo("PERCENTUAL_COMBATE_POBREZA")->Value();
    d.aliquotaInter = Numero("ALIQUOTA_ICMS_INTER");
    d.baseDestino = Numero("BASE_CALCULO_ICMS_UF_DESTINO");
    // Changes d in place. The result only says whether the message below is due.
    const bool avisa = difal_item::Calcula(d, destinatario, forma);
    const auto escreve = [this](const char* c, const QVariant& v) {
        // A field that already holds the value is not written, so repeating the calculation does
        // not touch it again.
        if (Campo(c)->Value() != v)
            Campo(c)->Value = v;
    };
    escreve("PERCENTUAL_ICMS_INTER_PART", d.percentualPartilha);
    escreve("PERCENTUAL_COMBATE_POBREZA", d.percentualPobreza);
    escreve("ALIQUOTA_ICMS_INTER", d.aliquotaInter);
    escreve("BASE_CALCULO_ICMS_UF_DESTINO", d.baseDestino);
    escreve("VALOR_ICMS_INTER_UF_DESTINO", d.valorDestino);
    escreve("VALOR_ICMS_INTER_UF_REM", d.valorRemetente);
    escreve("VALOR_COMBATE_POBREZA", d.valorPobreza);
    escreve("FORMA_CALCULO_DIFAL", d.forma);
    // The message comes after the write, so the row already holds the outcome when the user reads
    // it.
    if (avisa)
        ui::MessageDlg(u"Não é possível realizar esta operação porque o Grupo de ICMS está configurado para não "
                       "calcular DIFAL para cliente Consumidor Final Contribuinte de ICMS!"_s,
                       ui::mtInformation, {ui::mbOK});
}

// Asks first if the row already holds a DIFAL or poverty-fund amount, because calculating replaces
// it. One positive amount of the three is enough. Any answer other than yes leaves the row alone.
void TF_Nota_Avulsa_Detalhe_Item::btnCalculoDifal1Click()
{
    const bool calculado =
        Numero("VALOR_ICMS_INTER_UF_REM") > 0 || Numero("VALOR_ICMS_INTER_UF_DESTINO") > 0 || Numero("VALOR_COMBATE_POBREZA") > 0;
    if (calculado && ui::MessageBox(u"Deseja recalcular o DIFAL? Os valores da aba DIFAL serão atualizados."_s, QString(),
                                    ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    CalculaDifal();
}

void TF_Nota_Avulsa_Detalhe_Item::TabDIFALShow()
{
    FocaSePuder(edtBaseDifal);
}
