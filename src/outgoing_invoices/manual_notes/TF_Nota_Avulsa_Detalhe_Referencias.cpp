// What a manual note points to or takes from other documents: the referenced outgoing note of a
// complement, the fiscal coupon a note replaces, the scale weighing and the port of shipment.
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDateTime>

#include <vector>

namespace {

bool Vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// Moves a field of the layout, with its label, to column x.
void MoveCampo(QWidget* pai, ui::DBEdit* edit, int x)
{
    if (auto* l = pai->findChild<ui::Label*>(QStringLiteral("lbl_") + edit->objectName()))
        l->move(x, l->y());
    edit->move(x, edit->y());
}

// A read-only field of the layout beside the others, with its label.
ui::DBEdit* CampoLeitura(QWidget* pai, const char* nome, const char* rotulo, const char* campo, int x, int y,
                         int largura)
{
    auto* l = new ui::Label(pai, QStringLiteral("lbl_") + QLatin1String(nome), QString::fromUtf8(rotulo));
    l->SetBounds(x, y, largura, 16);
    auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome));
    e->SetBounds(x, y + 16, largura, 24);
    e->setProperty("campo", QString::fromLatin1(campo));
    e->SetReadOnly(true);
    return e;
}

// The search dialog in the shape a search asks for, given back as it was however the search ends.
class FormaPesquisa
{
public:
    // largura/altura 0: only centred.
    FormaPesquisa(int largura, int altura) : m_dialogo(Dialogo())
    {
        m_tamanho = m_dialogo->size();
        m_posicao = m_dialogo->FormPosition;
        m_alturaPainel = m_dialogo->Panel1->height();
        for (QWidget* w : m_dialogo->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_geometrias.emplace_back(w, w->geometry());
        m_dialogo->FormPosition = ui::Position::poScreenCenter;
        if (largura == 0)
            return;
        m_dialogo->resize(largura, altura);
        // A wider search field on its own row; the search modes below it.
        TF_PesquisaGlobal& p = *m_dialogo;
        p.Word_Search->SetBounds(8, 8, largura - 120, 22);
        p.B_Pesquisa->SetBounds(largura - 100, 6, 86, 25);
        p.Label1->move(8, 40);
        p.RadioButton1->move(132, 39);
        p.RadioButton2->move(230, 39);
        p.RadioButton3->move(334, 39);
        p.Panel1->resize(p.Panel1->width(), 66);
    }
    ~FormaPesquisa()
    {
        if (!m_dialogo)
            return;
        // The window system's answer to the last showing comes first, so that it cannot undo
        // the restored size afterwards.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        for (const auto& [w, g] : m_geometrias)
            w->setGeometry(g);
        m_dialogo->Panel1->resize(m_dialogo->Panel1->width(), m_alturaPainel);
        m_dialogo->resize(m_tamanho);
        m_dialogo->FormPosition = m_posicao;
    }
    FormaPesquisa(const FormaPesquisa&) = delete;
    FormaPesquisa& operator=(const FormaPesquisa&) = delete;

private:
    static TF_PesquisaGlobal* Dialogo()
    {
        if (!F_PesquisaGlobal)
            ui::CreateForm(F_PesquisaGlobal);
        return F_PesquisaGlobal;
    }
    QPointer<TF_PesquisaGlobal> m_dialogo;
    QSize m_tamanho;
    ui::Position m_posicao;
    int m_alturaPainel = 0;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_geometrias;
};

// The client's outgoing notes with an electronic document, by tax number of the client, its head
// office or the supplier; the series only when the note names one.
const char* const kSqlNotaReferenciada = R"(SELECT /*PRG#4331*/ N.ESPECIE "Espécie", N.SERIE "Série",
       N.NOTA_SAIDA "Nota Saída", N.DATA_SAIDA "Data Saída", N.DATA_EMISSAO "Data Emissão",
       N.VALOR_TOTAL "Valor Total", N.CODIGO_EMPRESA "Codigo Empresa", N.ID_NOTA_FISCAL "Id Nota"
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.CODIGO_EMPRESA = TARVO.PKG_TARVO.GET_EMPRESA
   AND NVL(N.SITUACAO, ' ') NOT IN ('C', 'R')
   AND N.ID_NOTA_FISCAL IS NOT NULL
   AND (N.CODIGO_CLIENTE IN (SELECT C.CODIGO_CLIENTE FROM TARVO_FIN.CLIENTE C
                              WHERE C.CGC IN (SELECT K.CARACTER FROM TARVO.CLAUSULA_IN K WHERE K.CHAVE = 0)
                                 OR C.CGC_MATRIZ IN (SELECT K.CARACTER FROM TARVO.CLAUSULA_IN K WHERE K.CHAVE = 0))
        OR N.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM TARVO_MAT.FORNECEDOR F
                                    WHERE F.CGC IN (SELECT K.CARACTER FROM TARVO.CLAUSULA_IN K WHERE K.CHAVE = 0)))
   AND (:SERIE_REFERENCIADA IS NULL OR N.SERIE = :SERIE_REFERENCIADA)
   AND (N.ESPECIE || ' ' || N.SERIE || ' ' || TO_CHAR(N.NOTA_SAIDA)) LIKE :WordSearch
 ORDER BY N.SERIE)";

// Coupons of a point of sale linked to an outgoing note, and the point of sale's own documents of
// model "2D"; number and note id 0 match any.
const char* const kSqlCupom = R"(SELECT * FROM (
SELECT NVL(C.ESPECIE, M.CODIGO) "Espécie", NVL(C.NUMERO_DOCUMENTO, C.NUMERO_CUPOM) "Num. Cupom",
       SUBSTR(NVL(C.SERIE_NFE, C.SERIE), 1, 3) "Série", C.DATA_EMISSAO "Data Emissão",
       ROUND(C.VALOR_LIQUIDO, 2) "Valor", N.ID_NOTA_FISCAL "Id Nota"
  FROM TARVO_PDV.CUPOM C
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.ID_CUPOM = C.ID_CUPOM
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD
 WHERE NVL(M.CODIGO, ' ') <> '55' AND C.SITUACAO = 'A' AND C.SEQUENCIAL_PDV = :SEQUENCIAL_PDV
   AND TRUNC(C.DATA_EMISSAO) >= TRUNC(:DATA_EMISSAO)
   AND (:NUMERO_CUPOM = 0 OR NVL(C.NUMERO_DOCUMENTO, C.NUMERO_CUPOM) = :NUMERO_CUPOM)
   AND (:ID_NOTA_FISCAL = 0 OR N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)
UNION ALL
SELECT N.ESPECIE, N.NOTA_SAIDA, SUBSTR(N.SERIE, 1, 3), N.DATA_EMISSAO, ROUND(N.VALOR_TOTAL, 2), N.ID_NOTA_FISCAL
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
  JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
 WHERE N.ID_CUPOM IS NULL AND N.SITUACAO = 'I' AND M.CODIGO = '2D' AND N.SEQUENCIAL_PONTO_VENDA = :SEQUENCIAL_PDV
   AND TRUNC(N.DATA_EMISSAO) >= TRUNC(:DATA_EMISSAO)
   AND (:NUMERO_CUPOM = 0 OR N.NOTA_SAIDA = :NUMERO_CUPOM)
   AND (:ID_NOTA_FISCAL = 0 OR N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)
) ORDER BY 2)";

const int kColunaIdNotaCupom = 6;

// The equipment and the day a coupon search needs, the first one missing told: "dos cupons" for
// the list of a day, "do cupom" for one number.
bool CupomPesquisavel(db::Query& q, const QString& titulo, bool lista)
{
    const QString ecf = q.FieldByName(QStringLiteral("CODIGO_PDV"))->AsString().trimmed();
    const char* texto = nullptr;
    if (ecf.isEmpty() || ecf == QLatin1String("0"))
        texto = lista ? "Informe o PDV para realizar a pesquisa dos cupons!"
                      : "Informe o PDV para realizar a pesquisa do cupom!";
    else if (q.FieldByName(QStringLiteral("DATA_EMISSAO_CUPOM_FISCAL"))->IsNull())
        texto = lista ? "Informe a data de emissão realizar a pesquisa dos cupons!"
                      : "Informe a data de emissão realizar a pesquisa do cupom!";
    if (!texto)
        return true;
    ui::MessageBox(QString::fromUtf8(texto), titulo, ui::MB_OK);
    return false;
}

QVariantMap ParametrosCupom(db::Query& q, double numero, double idNota)
{
    return {
        {QStringLiteral("NUMERO_CUPOM"), numero},
        {QStringLiteral("DATA_EMISSAO"), q.FieldByName(QStringLiteral("DATA_EMISSAO_CUPOM_FISCAL"))->Value()},
        {QStringLiteral("SEQUENCIAL_PDV"), q.FieldByName(QStringLiteral("SEQUENCIAL_PDV"))->Value()},
        {QStringLiteral("ID_NOTA_FISCAL"), idNota}};
}

// What the referenced fields take of an outgoing note, in their order.
const char* const kSqlCamposReferenciada =
    "SELECT ESPECIE, SERIE, NOTA_SAIDA, ID_NOTA_FISCAL, DATA_EMISSAO FROM TARVO_MAT.NOTA_SAIDA";

void CopiaReferenciada(const db::Query& origem, db::Query& nota)
{
    const char* const destinos[] = {"ESPECIE_REFERENCIADA", "SERIE_REFERENCIADA", "NUMERO_NOTA_REFERENCIADA",
                                    "ID_NOTA_FISCAL_REFERENCIA", "DATA_EMISSAO_REFERENCIADA"};
    for (int i = 0; i < 5; ++i)
        nota.FieldByName(QString::fromLatin1(destinos[i]))->Value = origem.Fields(i)->Value();
}

} // namespace

void TF_Nota_Avulsa_Detalhe::CriaReferencias()
{
    // The referenced note: its search beside the number, the issue date after the series.
    MoveCampo(pnlNotaReferenciada, edtEspecieReferenciada, 150);
    MoveCampo(pnlNotaReferenciada, edtSerieReferenciada, 230);
    B_Nota_Referencia = BotaoBusca(pnlNotaReferenciada, "B_Nota_Referencia", edtNumeroReferenciada);
    edtDataReferenciada = CampoLeitura(pnlNotaReferenciada, "edtDataReferenciada", "Emissão",
                                       "DATA_EMISSAO_REFERENCIADA", 300, 20, 100);
    rgFinalidade->SetBounds(690, 8, 260, 58);

    // The coupon: equipment, number, date and the coupon search; the equipment's name on the right,
    // clear of the panel's caption.
    b_ecf = BotaoBusca(pnlCupomFiscal, "b_ecf", edtCodigoEcf);
    MoveCampo(pnlCupomFiscal, edtNumeroCupom, 124);
    MoveCampo(pnlCupomFiscal, edtDataCupom, 236);
    btnPesquisaCupom = BotaoBusca(pnlCupomFiscal, "btnPesquisaCupom", edtDataCupom);
    edtNomeEcf = CampoLeitura(pnlCupomFiscal, "edtNomeEcf", "Nome ECF", "NOME_PDV", 600, 20, 250);
    btnPesquisaCupom->SetHint(QStringLiteral("Pesquisa os cupons do equipamento na data"));

    // The weighing beside its field, the vehicle after it; the port and its description.
    QWidget* transporte = TabSheetTransportador;
    btnPesagem = BotaoBusca(transporte, "btnPesagem", edtPesagem);
    MoveCampo(transporte, edtPlaca, 590);
    MoveCampo(transporte, edtUfPlaca, 690);
    btnportoEmbarque = BotaoBusca(pnlEmbarque, "btnportoEmbarque", edtPorto);
    edtDescricaoPorto =
        CampoLeitura(pnlEmbarque, "edtDescricaoPorto", "Descrição", "DESC_PORTO", 350, 18, 250);

    B_Nota_Referencia->OnClick = [this] { B_Nota_ReferenciaClick(); };
    edtNumeroReferenciada->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3 || !EmEdicao(*MainTable))
            return;
        key = 0;
        B_Nota_Referencia->Click();
    };
    edtNumeroReferenciada->OnExit = [this] { DBEdtNotaRefExit(); };
    b_ecf->OnClick = [this] { b_ecfClick(); };
    edtCodigoEcf->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3 || !b_ecf->isVisible())
            return;
        key = 0;
        b_ecf->Click();
    };
    edtCodigoEcf->OnExit = [this] { DBEdit26Exit(); };
    edtNumeroCupom->OnKeyPress = [this](QChar& key) { DBEdit25KeyPress(key); };
    edtNumeroCupom->OnExit = [this] { DBEdit25Exit(); };
    btnPesquisaCupom->OnClick = [this] { btnPesquisaCupomClick(); };
    TeclaPesquisa(edtNumeroCupom, btnPesquisaCupom, true);
    btnPesagem->OnClick = [this] { btnPesagemClick(); };
    TeclaPesquisa(edtPesagem, btnPesagem, true);
    edtPesagem->OnEnter = [this] { edtPesagemEnter(); };
    edtPesagem->OnExit = [this] { edtPesagemExit(); };
    btnportoEmbarque->OnClick = [this] { btnportoEmbarqueClick(); };
    TeclaPesquisa(edtPorto, btnportoEmbarque, true);
    edtPorto->OnExit = [this] { DBEditportoExit(); };
    edtEspecie->OnExit = [this] { DBEdit4Exit(); };
    edtSerie->OnExit = [this] { DBEdit5Exit(); };
}

bool TF_Nota_Avulsa_Detalhe::PreencheNotaReferenciada(const QVariant& idNotaFiscal)
{
    auto nota = ConsultaComParametros(QString::fromLatin1(kSqlCamposReferenciada) + QStringLiteral(R"(
 WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 ORDER BY SEQUENCIAL_NOTA_SAIDA)"),
                                      {{QStringLiteral("ID_NOTA_FISCAL"), idNotaFiscal}});
    if (nota->IsEmpty())
        return false;
    if (!EmEdicao(*MainTable))
        MainTable->Edit();
    CopiaReferenciada(*nota, *MainTable);
    return true;
}

void TF_Nota_Avulsa_Detalhe::B_Nota_ReferenciaClick()
{
    db::Query& q = *MainTable;
    auto cliente = ConsultaComParametros(
        QStringLiteral("SELECT CGC FROM TARVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        {{QStringLiteral("CODIGO_CLIENTE"), q.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()}});
    const QString cgc = cliente->IsEmpty() ? QString() : cliente->Fields(0)->AsString().trimmed();
    LimpaClausulaIn(0);
    // A client without tax number finds nothing: the list stays empty.
    if (!cgc.isEmpty())
        InsereClausulaIn(0, cgc);
    const QString serie = Valor("SERIE_REFERENCIADA").trimmed();
    QVariant id;
    {
        FormaPesquisa forma(693, 513);
        id = AbrePesquisaGlobal(
            QString::fromUtf8(kSqlNotaReferenciada), 8, true,
            {{QStringLiteral("SERIE_REFERENCIADA"), serie.isEmpty() ? QVariant() : QVariant(serie)}});
    }
    if (id.isNull())
        return;
    if (!PreencheNotaReferenciada(id)) {
        ui::MessageDlg(QStringLiteral("Erro ao buscar dados da nota"), ui::mtError, {ui::mbOK});
        FocaSePuder(edtNumeroReferenciada);
    }
}

void TF_Nota_Avulsa_Detalhe::DBEdtNotaRefExit()
{
    db::Query& q = *MainTable;
    if (!EmEdicao(q))
        return;
    if (Vazio(Valor("NUMERO_NOTA_REFERENCIADA"))) {
        q.FieldByName(QStringLiteral("ID_NOTA_FISCAL_REFERENCIA"))->Clear();
        q.FieldByName(QStringLiteral("DATA_EMISSAO_REFERENCIADA"))->Clear();
        return;
    }
    const std::pair<const char*, const char*> obrigatorios[] = {
        {"ESPECIE_REFERENCIADA", "A espécie da nota de referência deve ser informada."},
        {"SERIE_REFERENCIADA", "A série da nota de referência deve ser informada."},
    };
    for (const auto& [campo, texto] : obrigatorios) {
        if (Vazio(Valor(campo))) {
            ui::MessageDlg(QString::fromUtf8(texto), ui::mtInformation, {ui::mbOK});
            FocaSePuder(qstrcmp(campo, "ESPECIE_REFERENCIADA") == 0 ? edtEspecieReferenciada
                                                                    : edtSerieReferenciada);
            return;
        }
    }
    // Number and series are read as numbers ("001" is series 1); a series that is no number
    // is compared as typed.
    const QString serie = Valor("SERIE_REFERENCIADA").trimmed();
    bool serieNumerica = false;
    const double numeroSerie = serie.toDouble(&serieNumerica);
    auto notas = ConsultaComParametros(
        QString::fromLatin1(kSqlCamposReferenciada) + QStringLiteral(R"(
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND NOTA_SAIDA = :NUMERO AND ESPECIE = :ESPECIE
 ORDER BY SEQUENCIAL_NOTA_SAIDA)"),
        {{QStringLiteral("CODIGO_EMPRESA"), q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
         {QStringLiteral("NUMERO"), q.FieldByName(QStringLiteral("NUMERO_NOTA_REFERENCIADA"))->AsFloat()},
         {QStringLiteral("ESPECIE"), Valor("ESPECIE_REFERENCIADA").trimmed()}});
    for (notas->First(); !notas->Eof(); notas->Next()) {
        const QString candidata = notas->Fields(1)->AsString().trimmed();
        bool numerica = false;
        const double numero = candidata.toDouble(&numerica);
        if (serieNumerica && numerica ? numero == numeroSerie : candidata == serie) {
            CopiaReferenciada(*notas, q);
            return;
        }
    }
    ui::MessageDlg(QStringLiteral("Nota de Referência não encontrada!"), ui::mtInformation, {ui::mbOK});
    FocaSePuder(edtNumeroReferenciada);
}

void TF_Nota_Avulsa_Detalhe::b_ecfClick()
{
    FocaSePuder(edtCodigoEcf);
    const QVariant codigo =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT CODIGO "Código", NOME "Nome", MODELO "Modelo",
       NUMERO_SERIE "Numero de Série"
  FROM TARVO_FIN.PDV
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND UPPER(NOME) LIKE :WordSearch
 ORDER BY CODIGO)"),
                           1, true,
                           {{QStringLiteral("CODIGO_EMPRESA"),
                             MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (codigo.isNull())
        return;
    if (!EmEdicao(*MainTable))
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_PDV"))->Value = codigo;
    DBEdit26Exit();
}

void TF_Nota_Avulsa_Detalhe::DBEdit26Exit()
{
    db::Query& q = *MainTable;
    const auto limpa = [&] {
        if (!EmEdicao(q))
            return;
        q.FieldByName(QStringLiteral("SEQUENCIAL_PDV"))->Clear();
        q.FieldByName(QStringLiteral("NOME_PDV"))->Clear();
    };
    const QString codigo = Valor("CODIGO_PDV").trimmed();
    if (codigo.isEmpty()) {
        limpa();
        return;
    }
    auto pdv = ConsultaComParametros(
        QStringLiteral("SELECT SEQUENCIAL_PDV, NOME FROM TARVO_FIN.PDV "
                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CODIGO = :CODIGO"),
        {{QStringLiteral("CODIGO_EMPRESA"), q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
         {QStringLiteral("CODIGO"), q.FieldByName(QStringLiteral("CODIGO_PDV"))->AsFloat()}});
    if (pdv->IsEmpty()) {
        limpa();
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Equipamento ECF não cadastro. Por favor verifique!"),
                       ui::mtWarning, {ui::mbOK});
        FocaSePuder(edtCodigoEcf);
        throw platform::Abort();
    }
    const bool muda = q.FieldByName(QStringLiteral("SEQUENCIAL_PDV"))->Value() != pdv->Fields(0)->Value() ||
                      Valor("NOME_PDV") != pdv->Fields(1)->AsString();
    if (!muda)
        return;
    if (!EmEdicao(q))
        q.Edit();
    q.FieldByName(QStringLiteral("SEQUENCIAL_PDV"))->Value = pdv->Fields(0)->Value();
    q.FieldByName(QStringLiteral("NOME_PDV"))->Value = pdv->Fields(1)->Value();
}

void TF_Nota_Avulsa_Detalhe::DBEdit25KeyPress(QChar& Key)
{
    if (Key.isDigit() && EmEdicao(*MainTable))
        MainTable->FieldByName(QStringLiteral("ID_NOTA_FISCAL_REFERENCIA"))->Clear();
}

void TF_Nota_Avulsa_Detalhe::btnPesquisaCupomClick()
{
    db::Query& q = *MainTable;
    if (EmEdicao(q))
        q.FieldByName(QStringLiteral("NUMERO_CUPOM_FISCAL"))->Clear();
    if (!CupomPesquisavel(q, Caption(), true))
        return;
    QVariant id;
    {
        FormaPesquisa forma(0, 0);
        id = AbrePesquisaGlobal(QString::fromUtf8(kSqlCupom), kColunaIdNotaCupom, false,
                                ParametrosCupom(q, 0, 0));
    }
    if (id.isNull() || !PreencheNotaReferenciada(id))
        return;
    q.FieldByName(QStringLiteral("NUMERO_CUPOM_FISCAL"))->Value =
        q.FieldByName(QStringLiteral("NUMERO_NOTA_REFERENCIADA"))->Value();
}

void TF_Nota_Avulsa_Detalhe::DBEdit25Exit()
{
    db::Query& q = *MainTable;
    const QString numero = Valor("NUMERO_CUPOM_FISCAL").trimmed();
    if (!EmEdicao(q) || numero.isEmpty() || numero == QLatin1String("0"))
        return;
    if (!CupomPesquisavel(q, Caption(), false))
        return;
    auto cupons = ConsultaComParametros(
        QString::fromUtf8(kSqlCupom),
        ParametrosCupom(q, q.FieldByName(QStringLiteral("NUMERO_CUPOM_FISCAL"))->AsFloat(),
                        q.FieldByName(QStringLiteral("ID_NOTA_FISCAL_REFERENCIA"))->AsFloat()));
    std::vector<QVariant> ids;
    for (cupons->First(); !cupons->Eof(); cupons->Next())
        ids.push_back(cupons->Fields(kColunaIdNotaCupom - 1)->Value());
    if (ids.empty()) {
        ui::MessageBox(
            QStringLiteral("Não foi encontrado o Cupom Fiscal informado, clique no botão para realizar a "
                           "pesquisa!"),
            Caption(), ui::MB_OK);
        q.FieldByName(QStringLiteral("NUMERO_CUPOM_FISCAL"))->Clear();
        FocaSePuder(edtNumeroCupom);
    } else if (ids.size() == 1) {
        PreencheNotaReferenciada(ids.front());
    } else {
        ui::MessageBox(QStringLiteral("Foram encontrados ") + QString::number(ids.size()) +
                           QStringLiteral(" Cupons Fiscais com o número informado!"),
                       Caption(), ui::MB_OK);
        q.FieldByName(QStringLiteral("NUMERO_CUPOM_FISCAL"))->Clear();
        btnPesquisaCupomClick();
    }
}

void TF_Nota_Avulsa_Detalhe::btnPesagemClick()
{
    FocaSePuder(edtPesagem);
    const QVariant pesagem =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT PLACA "Placa", UF "UF", ID_PESAGEM "Pesagem",
       DATA "Data", OBSERVACAO "Observação"
  FROM TARVO_PEC.PESAGEM
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(PESO_BRUTO, 0) > 0 AND NVL(CANCELADO, 0) = 0
 ORDER BY DATA DESC, ID_PESAGEM)"),
                           3, false,
                           {{QStringLiteral("CODIGO_EMPRESA"),
                             MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (pesagem.isNull() || !EmEdicao(*MainTable))
        return;
    MainTable->FieldByName(QStringLiteral("ID_PESAGEM"))->Value = pesagem;
    edtPesagemExit();
}

void TF_Nota_Avulsa_Detalhe::edtPesagemEnter()
{
    pesagemAnterior = MainTable->FieldByName(QStringLiteral("ID_PESAGEM"))->AsFloat;
}

void TF_Nota_Avulsa_Detalhe::edtPesagemExit()
{
    db::Query& q = *MainTable;
    db::Field* id = q.FieldByName(QStringLiteral("ID_PESAGEM"));
    if (id->IsNull() || !EmEdicao(q) || edtPesagem->ReadOnly() || !edtPesagem->isEnabled() ||
        id->AsFloat == pesagemAnterior)
        return;
    auto pesagem =
        ConsultaComParametros(QStringLiteral("SELECT PESO_LIQUIDO, PESO_BRUTO, PLACA, UF, NVL(CANCELADO, 0) "
                                             "FROM TARVO_PEC.PESAGEM WHERE ID_PESAGEM = :ID_PESAGEM"),
                              {{QStringLiteral("ID_PESAGEM"), id->AsFloat()}});
    if (pesagem->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Pesagem inválida ou não cadastrada no sistema!"), ui::mtError,
                       {ui::mbOK});
        FocaSePuder(edtPesagem);
        return;
    }
    if (pesagem->Fields(4)->AsInteger() == 1) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO! Pesagem Balanção informada foi Cancelada."), ui::mtWarning,
                       {ui::mbOK});
        for (const char* c : {"ID_PESAGEM", "PLACA_VEICULO", "UF_PLACA"})
            q.FieldByName(QString::fromLatin1(c))->Clear();
        pesagemAnterior = 0;
        FocaSePuder(edtPesagem);
        return;
    }
    const char* const destinos[] = {"PESO_LIQUIDO", "PESO_BRUTO", "PLACA_VEICULO", "UF_PLACA"};
    for (int i = 0; i < 4; ++i)
        q.FieldByName(QString::fromLatin1(destinos[i]))->Value = pesagem->Fields(i)->Value();
    // The weighing now in the note: choosing it again copies nothing over the user's changes.
    pesagemAnterior = id->AsFloat;
}

void TF_Nota_Avulsa_Detalhe::btnportoEmbarqueClick()
{
    FocaSePuder(edtPorto);
    const QVariant porto =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT SEQUENCIAL_PORTO "Código", DESCRICAO "Descrição"
  FROM TARVO_VEN.PORTO
 WHERE UPPER(DESCRICAO) LIKE :WordSearch
 ORDER BY DESCRICAO)"),
                           1, true);
    if (porto.isNull() || !EmEdicao(*MainTable))
        return;
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PORTO"))->Value = porto;
    DBEditportoExit();
}

void TF_Nota_Avulsa_Detalhe::DBEditportoExit()
{
    db::Query& q = *MainTable;
    if (!EmEdicao(q) || q.FieldByName(QStringLiteral("SEQUENCIAL_PORTO"))->IsNull())
        return;
    auto porto = ConsultaComParametros(
        QStringLiteral("SELECT DESCRICAO FROM TARVO_VEN.PORTO WHERE SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO"),
        {{QStringLiteral("SEQUENCIAL_PORTO"), q.FieldByName(QStringLiteral("SEQUENCIAL_PORTO"))->AsFloat()}});
    q.FieldByName(QStringLiteral("DESC_PORTO"))->AsString =
        porto->IsEmpty() ? QString() : porto->Fields(0)->AsString();
}
