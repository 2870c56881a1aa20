// The payable-title list as a user sees it: the search panel, which titles every opening of the
// list selects (also when other windows drive it unseen), and the grid with its row colours and
// the "PagFor" pictures.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "payables/RegrasTituloPagar.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The grid's columns in order: field, title, width.
const struct
{
    const char* campo;
    // Holds UTF-8, so it must be read with QString::fromUtf8; as Latin-1 the accented titles would
    // come out garbled. Field names are plain ASCII and need no such care.
    const char* titulo;
    int largura;
} kColunasGrade[] = {
    {"CODIGO_EMPRESA", "Empresa", 60},
    {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
    {"CODIGO_ESPECIE", "Espécie", 52},
    {"NUMERO_TITULO", "Número", 90},
    {"CODIGO_FORNECEDOR", "Fornecedor", 78},
    {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 220},
    {"DATA_VENCIMENTO", "Vencimento", 84},
    {"CIFRA", "Moeda", 46},
    {"VALOR", "Valor", 90},
    {"SITUACAO", "Situação", 84},
    {"RETORNO", "PagFor", 40},
    {"VALOR_ATUALIZADO", "Valor Atualizado", 104},
    {"VALOR_PAGO", "Valor Pago", 90},
    {"NUMERO_TITULO_BANCO", "Nº Título Banco", 104},
    {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 100},
    {"DATA_BAIXA", "Liquidação", 84},
    {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 70},
    {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 150},
    {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 104},
    {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 114},
    {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 156},
    {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 134},
    {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 110},
    {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 164},
    {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 150},
};
// Counted from zero, this is the position of RETORNO in kColunasGrade. Inserting or moving a
// column before it means changing this number, or the pictures land in another column.
constexpr int kColunaPagFor = 10;
// Matches the width in the table. The picture starts 14 in and is 17 wide, so it ends at 31.
constexpr int kLarguraPagFor = 40;

// The two 17 x 16 pictures of the "PagFor" column: an empty ring when nothing waits, an amber
// clock while a payment waits for the bank's return.
QImage FiguraPagFor(bool aguardando)
{
    QImage figura(17, 16, QImage::Format_ARGB32_Premultiplied);
    // The transparent ground lets the cell's own colour, selection included, show around the
    // circle.
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circulo(1.5, 1, 13, 13);
    if (!aguardando) {
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.drawEllipse(circulo);
        return figura;
    }
    p.setPen(QPen(QColor(150, 90, 0), 1.2));
    p.setBrush(QColor(255, 190, 40));
    p.drawEllipse(circulo);
    p.setPen(QPen(QColor(60, 40, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
    // The centre is (8, 7.5), so the hands end at (8, 3) and (11.5, 7.5), inside the radius of
    // 6.5.
    const QPointF centro = circulo.center();
    p.drawLine(centro, centro + QPointF(0, -4.5));
    p.drawLine(centro, centro + QPointF(3.5, 0));
    return figura;
}

// Draws the "PagFor" cells: the cell's background and one of the two pictures 14 points from its
// left and 2 from its top, in place of the 0/1 text.
class CelulaPagFor : public QStyledItemDelegate
{
public:
    CelulaPagFor(QObject* parent, const QImage& semRetorno, const QImage& comRetorno)
        : QStyledItemDelegate(parent), m_semRetorno(semRetorno), m_comRetorno(comRetorno)
    {
    }

    // Takes the flag from the cell's text, blanks that text, lets the style draw the background
    // and selection, and puts the picture on top. Drawing the picture before the style would let
    // the background cover it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem celula(option);
        initStyleOption(&celula, index);
        // Empty or non-numeric text converts to 0 and so gets the ring; "1" gets the clock.
        const bool aguardando = celula.text.trimmed().toDouble() != 0;
        celula.text.clear();
        const QWidget* grade = option.widget;
        QStyle* estilo = grade ? grade->style() : nullptr;
        if (estilo)
            estilo->drawControl(QStyle::CE_ItemViewItem, &celula, painter, grade);
        painter->drawImage(option.rect.topLeft() + QPoint(14, 2), aguardando ? m_comRetorno : m_semRetorno);
    }

private:
    // References, not copies: the images belong to the form and must still exist whenever a cell
    // is painted.
    const QImage& m_semRetorno;
    const QImage& m_comRetorno;
};

// Calls back when the mouse is released over the watched widgets.
class SoltarMouse : public QObject
{
public:
    SoltarMouse(QObject* parent, std::function<void()> acao) : QObject(parent), m_acao(std::move(acao)) {}

protected:
    // The action runs before the watched widget handles the release. The event is then passed on
    // unconsumed, so selection and column resizing work as usual.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonRelease)
            ui::Guard(m_acao);
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> m_acao;
};

// Q_TituloPagarBeforeOpen looks for exactly "S"; another value leaves that state out.
QString SimNao(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// Builds the panel first and the grid after it. The data sources must be set beforehand, as the
// company list and the grid are bound to them here.
void TF_Titulo_Pagar::CriaPesquisa()
{
    Panel_Pesquisa = new ui::Panel(this, QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->resize(width(), 64);
    Panel_Pesquisa->SetAlign(ui::Align::alTop);

    Label_Empresa = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Empresa"), QStringLiteral("Empresa"));
    Label_Empresa->SetBounds(8, 10, 60, 16);
    Combo_Empresa = new ui::LookupComboBox(Panel_Pesquisa, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->SetBounds(72, 7, 330, 22);
    Combo_Empresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    Combo_Empresa->SetListSource(DS_Empresa);
    Combo_Empresa->OnSelect = [this] { Combo_EmpresaCloseUp(); };

    CheckBox1 = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CheckBox1"), QStringLiteral("Abertos"));
    CheckBox2 = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CheckBox2"), QStringLiteral("Liquidados"));
    CheckBox3 = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CheckBox3"), QStringLiteral("Vencidos"));
    CheckBox4 = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CheckBox4"), QStringLiteral("PagFor"));
    // The boxes start at 420, 520, 620 and 720, each 96 wide with 4 between them.
    int x = 420;
    for (ui::CheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
        c->SetBounds(x, 9, 96, 18);
        x += 100;
    }
    CheckBox1->setChecked(true);
    CheckBox2->OnClick = [this] { CheckBox2Click(); };
    CheckBox4->OnClick = [this] { CheckBox4Click(); };

    Label_Campo = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Campo"), QStringLiteral("Campo"));
    Label_Campo->SetBounds(8, 39, 60, 16);
    ComboBox1 = new ui::ComboBox(Panel_Pesquisa, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    QStringList campos;
    // The items keep the order of CamposPesquisaTituloPagar, because AplicaPesquisa and
    // ComboBox1Change use the chosen index directly in that table. Sorting the list would search
    // the wrong field.
    for (const CampoPesquisaTitulo& c : CamposPesquisaTituloPagar())
        campos << c.item;
    ComboBox1->SetItems(campos);
    ComboBox1->SetBounds(72, 36, 196, 22);
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    Label_Operador = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Operador"), QStringLiteral("Operador"));
    Label_Operador->SetBounds(278, 39, 56, 16);
    ComboBox2 = new ui::ComboBox(Panel_Pesquisa, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox2->SetBounds(336, 36, 96, 22);
    Label_Conteudo = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Conteudo"), QStringLiteral("Conteúdo"));
    Label_Conteudo->SetBounds(442, 39, 60, 16);
    Word_Search = new ui::Edit(Panel_Pesquisa, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(504, 36, 220, 22);
    RadioMaiuscula = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RadioMaiuscula"), QStringLiteral("Maiúsculas"));
    RadioMaiuscula->move(736, 38);
    RadioMinuscula = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RadioMinuscula"), QStringLiteral("Minúsculas"));
    RadioMinuscula->move(836, 38);
    RadioIdentico = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RadioIdentico"), QStringLiteral("Idêntico"));
    RadioIdentico->move(936, 38);
    RadioMaiuscula->SetChecked(true);
    B_Pesquisa = new ui::Button(Panel_Pesquisa, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(1020, 34, 90, 26);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    ComboBox1->SetItemIndex(0);
    // Called outright, so the operators are filled whether or not setting the index from code
    // raises OnChange.
    ComboBox1Change();

    Image1 = FiguraPagFor(false);
    Image2 = FiguraPagFor(true);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_TituloPagar);
    DBGrid1->SetAlign(ui::Align::alClient);
    for (const auto& c : kColunasGrade)
        DBGrid1->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->Columns(kColunaPagFor)->Alignment = Qt::AlignCenter;
    // The view does not take ownership of a column's delegate, so DBGrid1 is made its parent and
    // deletes it.
    DBGrid1->setItemDelegateForColumn(kColunaPagFor, new CelulaPagFor(DBGrid1, Image1, Image2));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    DBGrid1->OnTitleClick = [this](ui::Column& column) { OnCliqueTitulo(column); };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    // Over the rows and over the titles, where the columns are resized.
    auto* soltar = new SoltarMouse(this, [this] { DBGrid1MouseUp(); });
    // The header has a viewport of its own, so releases over the titles do not reach the grid's;
    // one filter watches both.
    DBGrid1->viewport()->installEventFilter(soltar);
    DBGrid1->horizontalHeader()->viewport()->installEventFilter(soltar);
    Grid = DBGrid1;
}

// --- selection ----------------------------------------------------------------------------------

bool TF_Titulo_Pagar::SomenteTitulosProprios()
{
    std::unique_ptr<db::Query> funcionario;
    AbreConsulta(funcionario,
                 QStringLiteral("SELECT visualizar_titulo_pagar FROM TARVO_RH.funcionario WHERE username = trim(user)"));
    // A user without an employee row is restricted just like one whose flag is 0; only a row with
    // another value lifts the restriction.
    return funcionario->IsEmpty() || funcionario->Fields(0)->AsInteger == 0;
}

void TF_Titulo_Pagar::AplicaOperadorCriterio(const QString& secao, const QString& operador)
{
    const QString marca = QStringLiteral("/*") + secao + QStringLiteral("(I)*/");
    for (const QString& linha : Q_TituloPagar->SQL.Lines())
        if (linha.contains(marca)) {
            SubstituiNoSQL(*Q_TituloPagar, linha, OperadorNaLinha(linha, operador));
            return;
        }
}

// Adds the typed criterion to the list's SQL. No text or no valid field also returns true, since
// there is simply nothing to add; false means the text could not be read as the field's type and
// the user has been told.
bool TF_Titulo_Pagar::AplicaPesquisa()
{
    const int indice = ComboBox1->ItemIndex();
    if (Word_Search->Text().isEmpty() || indice < 0 || indice >= CamposPesquisaTituloPagar().size())
        return true;
    const CampoPesquisaTitulo& campo = CamposPesquisaTituloPagar()[indice];
    const CasoPesquisa caso = RadioMaiuscula->Checked()   ? CasoPesquisa::Maiusculas
                              : RadioMinuscula->Checked() ? CasoPesquisa::Minusculas
                                                          : CasoPesquisa::Identico;
    const QString operador = ComboBox2->Text();
    // The text first takes the chosen case, is then shaped for the operator, and is converted to
    // the field's type last.
    const std::optional<QVariant> valor =
        ValorCampoPesquisa(campo.tipo, ValorPesquisa(operador, TextoNoCaso(Word_Search->Text(), caso)));
    if (!valor) {
        ui::MessageDlg(MensagemPesquisaInvalida(campo.item), ui::mtInformation, {ui::mbOK});
        return false;
    }
    const QString secao = SecaoPesquisaTituloPagar(indice);
    // The section is switched on and its operator set before the value is given, so the parameter
    // is filled only once the text is final.
    AtivaSecaoSQL(*Q_TituloPagar, {secao}, true);
    AplicaOperadorCriterio(secao, operador);
    Q_TituloPagar->ParamByName(campo.parametro)->Value = *valor;
    return true;
}

// Every opening passes through here, so a caller selects titles by setting parameters, not by
// editing the SQL. The parameters decide which sections are switched on, the panel's typed
// criterion comes next, and the day and user are filled in last.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen()
{
    db::Query& q = *Q_TituloPagar;
    // Read before the sections change the text (the parameters keep their values).
    const bool porChave = q.ParamByName(QStringLiteral("CHAVE"))->Value().toDouble() != 0;
    // Zero stands for no company chosen, as ParametrosDaPesquisa writes it, and leaves the company
    // section out.
    const bool porEmpresa = q.ParamByName(QStringLiteral("EMPRESA"))->Value().toDouble() != 0;
    const bool pagFor = q.ParamByName(QStringLiteral("RETORNO_PAGFOR"))->Value().toInt() == 1;
    auto escolhido = [&q](const char* nome) {
        return q.ParamByName(QLatin1String(nome))->Value().toString() == QLatin1String("S");
    };
    QStringList ligadas{QStringLiteral("CRITERIO-U2")};
    if (SomenteTitulosProprios())
        ligadas << QStringLiteral("CRITERIO-U");
    if (porEmpresa)
        ligadas << QStringLiteral("CRITERIO-E");
    if (pagFor)
        ligadas << QStringLiteral("CRITERIO-R");
    // A key replaces the state criteria: asking for key 1234 adds no open, settled or overdue
    // section, so the title's state does not keep it out. The user and company sections still
    // apply.
    if (porChave)
        ligadas << SecaoPesquisaTituloPagar(1);
    else
        ligadas << SecoesEstadoTituloPagar(escolhido("aberto"), escolhido("liquidado"), escolhido("vencido"));
    // Switched off first because the query may be reopened with its text unchanged, as
    // Combo_EmpresaCloseUp does, and sections from the previous opening would otherwise add to the
    // new ones.
    AtivaSecaoSQL(q, SecoesTituloPagar(), false);
    AtivaSecaoSQL(q, ligadas, true);
    // A value the field cannot read leaves the list closed until the next search.
    if (!AplicaPesquisa())
        throw platform::Abort();
    // The server's day at midnight, so the selection does not depend on the workstation's clock.
    q.ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    q.ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario().trimmed();
}

// --- the search panel ---------------------------------------------------------------------------

void TF_Titulo_Pagar::ParametrosDaPesquisa()
{
    // Sets all that the panel decides except RETORNO_PAGFOR, which B_PesquisaClick sets itself. A
    // company change therefore keeps the payment filter of the last opening.
    db::Query& q = *Q_TituloPagar;
    const QVariant empresa = Combo_Empresa->KeyValue();
    q.ParamByName(QStringLiteral("empresa"))->Value = empresa.isNull() ? QVariant(0) : empresa;
    q.ParamByName(QStringLiteral("Usuario"))->Value = RetornaUsuario();
    // Clears a key left by an earlier opening; while it is not zero, the state boxes would be
    // ignored.
    q.ParamByName(QStringLiteral("Chave"))->Value = 0;
    q.ParamByName(QStringLiteral("aberto"))->Value = SimNao(CheckBox1->Checked());
    q.ParamByName(QStringLiteral("liquidado"))->Value = SimNao(CheckBox2->Checked());
    q.ParamByName(QStringLiteral("vencido"))->Value = SimNao(CheckBox3->Checked());
}

// A full search: the original SQL is put back, dropping the sections and operator written into it
// by earlier openings, then the parameters are set on that text before it opens.
void TF_Titulo_Pagar::B_PesquisaClick()
{
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    Q_TituloPagar->Close();
    Q_TituloPagar->SQL = sql_titulo_pagar;
    ParametrosDaPesquisa();
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR"))->Value = CheckBox4->Checked() ? 1 : 0;
    Q_TituloPagar->Open();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp()
{
    // The list's current row is the chosen company: new titles take it.
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), Combo_Empresa->KeyValue());
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    // Reopens at once on the present SQL, without waiting for the search button.
    Q_TituloPagar->Close();
    ParametrosDaPesquisa();
    Q_TituloPagar->Open();
}

// The operators on offer depend on the chosen field's type, with text assumed when no valid field
// is selected. Each change goes back to the first operator, since the previous one may not exist
// in the new list.
void TF_Titulo_Pagar::ComboBox1Change()
{
    const int indice = ComboBox1->ItemIndex();
    const TipoPesquisa tipo = indice >= 0 && indice < CamposPesquisaTituloPagar().size()
                                  ? CamposPesquisaTituloPagar()[indice].tipo
                                  : TipoPesquisa::Texto;
    ComboBox2->SetItems(OperadoresPesquisaTituloPagar(tipo));
    ComboBox2->SetItemIndex(0);
}

void TF_Titulo_Pagar::CheckBox4Click()
{
    // Ticking "PagFor" imposes open and overdue without settled; unticking it leaves the other
    // boxes alone.
    if (!CheckBox4->Checked())
        return;
    CheckBox1->SetChecked(true);
    CheckBox3->SetChecked(true);
    CheckBox2->SetChecked(false);
}

void TF_Titulo_Pagar::CheckBox2Click()
{
    // The reverse of CheckBox4Click: settled titles and "PagFor" exclude each other. Both handlers
    // act only on a box that is ticked, so clearing one from the other cannot set off a loop.
    if (CheckBox2->Checked())
        CheckBox4->SetChecked(false);
}

void TF_Titulo_Pagar::FormKeyPress(QChar& Key)
{
    // Enter walks the grid's columns (wrapping) or moves to the next control, and goes no further.
    if (ui::MoveOnEnter(*this, Key, ui::EnterInMemo::NextControl))
        Key = QChar();
}

void TF_Titulo_Pagar::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base form sees the key first, so F9 searches only if it is still in Key afterwards.
    TF_EntryGrid2::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F9) {
        // Spent before the search, so it stays spent even when an unreadable value aborts the
        // opening.
        Key = 0;
        B_PesquisaClick();
    }
}

// --- the grid -----------------------------------------------------------------------------------

void TF_Titulo_Pagar::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style)
{
    (void)column;
    // A selected row counts as selected for its colour only while the grid has the focus. The
    // column plays no part, so the whole row shares one colour.
    const bool selecionada =
        DBGrid1->hasFocus() && DBGrid1->selectionModel()->isRowSelected(row.Row(), QModelIndex());
    // A settlement date is what marks a title as settled here; the SITUACAO text is not consulted.
    const QVariant baixa = row.Value(QStringLiteral("DATA_BAIXA"));
    const bool liquidado = baixa.isValid() && !baixa.isNull();
    // The workstation's day: the colour only helps the eye.
    style.Foreground = CorTituloPagar(selecionada, liquidado,
                                      row.Value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date(),
                                      QDate::currentDate());
}

void TF_Titulo_Pagar::DBGrid1MouseUp()
{
    // Undoes any resizing of this column by dragging its title. It runs on each release over rows
    // or titles, and when the width is already 40 it changes nothing.
    DBGrid1->Columns(kColunaPagFor)->SetWidth(kLarguraPagFor);
}
