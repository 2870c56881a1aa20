// The six payment-receipt layouts: their blocks, groupings and copies, and the handlers that fill
// each receipt for the payee it prints. Amounts print as "#,0.00;-#,0.00", in words between
// parentheses; the logo is read once per printing.
#include "payables/TF_Titulo_Pagar_DataPagamento.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"

#include <QDateTime>
#include <limits>
#include <vector>

namespace {

// Shared by dinheiro() and by the value columns that layout A binds straight to its query, so a
// change here alters all six layouts. The second section puts the minus sign on negative amounts.
const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");
// Printable width in millimetres: an A4 page is 210 wide and NovoRelatorio sets side margins of
// 10, leaving 190. Elements that span the receipt are sized from it, so the margins and this value
// must change together.
constexpr double kLargura = 190;
// Text that monta() puts in the Referencia field. Layouts B, E and F print it as it is; for C and
// D, HistoricoDoDia replaces it with a total, partial or final wording.
const QString kReferencia = QStringLiteral("referente ao pagamento do(s):");
// Full discharge, the default closing of each layout that has a Fechamento block. Only layout F
// swaps it, row by row, for the short one below.
const QString kQuitacao = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                         "quitação, nada mais tendo a receber. ");
// Closing without the discharge, used by layout F when the row's BAIXA_LIQUIDADA is "0".
const QString kFechamentoCurto = QStringLiteral("Por ser verdade, firmo o presente recibo. ");
const QString kDeclaracaoFirma = QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma");
const QString kDeclaracaoEmpresa = QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ");
// Number of note blocks monta() creates and of notes HistoricoDoDia fills. Both loops build the
// names Nota1 to Nota4 from it, so they have to keep sharing it. In layout C it also caps the
// payment lines.
constexpr int kMaximoObservacoes = 4;
// Captions beside a wrapped text line up with its first line.
constexpr Qt::Alignment kTopo = Qt::AlignLeft | Qt::AlignTop;

QString dinheiro(double valor)
{
    return db::FormatFloat(kFormatoValor, valor);
}

// A column of the query's current row as printed; empty without a row.
QString texto(const db::Query* q, const char* nome)
{
    // A closed query or an empty result prints as blank, so PreencheVia can run without checking
    // each query first.
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    // A column the query does not have also gives an empty text instead of an error. A mistyped
    // column name therefore shows up only as a blank on the receipt.
    const db::Field* f = q->FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}

// The building pieces of a copy. The order here has no effect: each layout's list in
// CriaRelatorios decides which pieces print and in what sequence. The switch in monta() has no
// default, so a new value needs its own case there.
enum class Bloco { Cabecalho, Declaracao, Referencia, Emissoes, Vencimentos, Formas, Observacao, Notas, Fechamento,
                   Assinatura, LocalData, Corte };

// The company block of the heading with the receipt's box; layout F shows the address under
// "Endereço" and the formatted registration and tax number.
void cabecalho(ViaRecibo& v, bool formatado)
{
    // Holds six text rows of 4.5 starting at 1, the last ending at 1 + 6 x 4.5 = 28, then the
    // closing rule at 28.5. Another row needs a taller block and a lower rule.
    v.Bloco(29.5);
    v.Logotipo({0, 1, 34, 20});
    double y = 1;
    auto linha = [&v, &y](const QString& rotulo, const char* nome) {
        // The address row passes no caption, so it reads as a continuation of the row above it.
        if (!rotulo.isEmpty())
            v.Texto({36, y, 31, 4.5}, rotulo, 8, true);
        // The name given here is the key PreencheVia uses to put the value in, so the two lists
        // have to agree.
        v.Campo(QLatin1String(nome), {67, y, 84, 4.5}, 8);
        y += 4.5;
    };
    linha(QStringLiteral("Empresa"), "Empresa");
    linha(formatado ? QStringLiteral("Endereço") : QStringLiteral("Filial"), "Filial");
    linha(QString(), "Endereco");
    linha(QStringLiteral("Fone/Fax"), "Fone");
    linha(formatado ? QStringLiteral("Inscrição Estadual") : QStringLiteral("Inscr. Est."), "Inscricao");
    linha(QStringLiteral("CNPJ"), "Cnpj");
    v.Texto({152, 0, 38, 8}, QStringLiteral("  Recibo"), 15, true, Qt::AlignCenter);
    v.Moldura({152, 9, 38, 13});
    v.Texto({152, 9.5, 38, 4}, QStringLiteral("Valor Recebido"), 7, false, Qt::AlignCenter);
    v.Texto({154, 14.5, 8, 6}, QStringLiteral("R$"), 10, true);
    v.Campo(QStringLiteral("Valor"), {162, 14.5, 26, 6}, 10, true, Qt::AlignRight | Qt::AlignVCenter);
    v.Linha(0, 28.5, kLargura, 28.5, 0.3);
}

// The blocks of one copy, in order.
void monta(ViaRecibo& v, const std::vector<Bloco>& blocos, bool formatado, int via)
{
    // A caption and the wrapped text beside it, in a block of their own.
    auto comRotulo = [&v](double topo, const QString& rotulo, const char* nome) {
        // The offset above the text is added to the block's height: Emissoes passes 0 and gets a
        // block of 5, Observacao passes 1 and gets 6, with a gap of 1 above it. Caption and text
        // together fill the width, 32 + 158 = 190.
        v.Bloco(topo + 5);
        v.Texto({0, topo, 32, 5}, rotulo, 9, true, kTopo);
        v.Memo(QLatin1String(nome), {32, topo, 158, 5});
    };
    // Blocks are added to whatever the copy already holds, so calling monta() again on the same
    // copy extends it. CriaRelatorios relies on this to put the cut line after the first copy.
    for (Bloco b : blocos) {
        switch (b) {
        case Bloco::Cabecalho:
            cabecalho(v, formatado);
            break;
        case Bloco::Declaracao:
            v.Bloco(6);
            // The caption takes 114 and the company name the remaining 76 of the 190. A longer
            // declaration text needs this split moved.
            v.Texto({0, 1, 114, 5}, formatado ? kDeclaracaoEmpresa : kDeclaracaoFirma, 9, false, kTopo);
            v.Memo(QStringLiteral("Firma"), {114, 1, 76, 5}, 9, true);
            v.Bloco(5);
            v.Texto({0, 0, 46, 5}, QStringLiteral("a importância líquida de R$"));
            v.Campo(QStringLiteral("ValorDeclarado"), {46, 0, 40, 5}, 9, true);
            v.Bloco(5);
            v.Memo(QStringLiteral("Extenso"), {0, 0, kLargura, 5}, 9, true);
            break;
        case Bloco::Referencia:
            v.Bloco(5);
            // The text set here is a default. It stays until a handler calls Poe on Referencia,
            // which only HistoricoDoDia does.
            v.Campo(QStringLiteral("Referencia"), {0, 0, kLargura, 5}).text = kReferencia;
            comRotulo(0, QStringLiteral("Título(s):"), "Titulos");
            break;
        case Bloco::Emissoes:
            comRotulo(0, formatado ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), "Emissoes");
            break;
        case Bloco::Vencimentos:
            comRotulo(0, QStringLiteral("Vencimento(s):"), "Vencimentos");
            break;
        case Bloco::Formas:
            v.Bloco(9);
            v.Texto({0, 0.5, 80, 5},
                    formatado ? QStringLiteral("Através das formas de Pagamento:")
                              : QStringLiteral("Através das formas de pagamento:"),
                    9, true);
            v.Memo(QStringLiteral("Formas"), {0, 5.5, kLargura, 3.5}, 8);
            break;
        case Bloco::Observacao:
            comRotulo(1, QStringLiteral("Observação:"), "Observacao");
            break;
        case Bloco::Notas:
            v.Bloco(6);
            v.Texto({0, 1, 40, 5}, QStringLiteral("Observações:"), 9, true);
            // One block per note, so that HistoricoDoDia can show or hide each by the name of its
            // Nota field. The name patterns must stay the same in both places.
            for (int i = 1; i <= kMaximoObservacoes; ++i) {
                v.Bloco(3.8);
                v.Campo(QStringLiteral("TituloNota%1").arg(i), {0, 0, 40, 3.8}, 8, false, kTopo);
                v.Memo(QStringLiteral("Nota%1").arg(i), {40, 0, 150, 3.8}, 8);
            }
            break;
        case Bloco::Fechamento:
            v.Bloco(7);
            // Layout F overwrites this default for each row it prints; the other layouts keep it.
            v.Memo(QStringLiteral("Fechamento"), {0, 1.5, kLargura, 4.5}, 8).text = kQuitacao;
            break;
        case Bloco::LocalData:
            v.Bloco(6);
            v.Campo(QStringLiteral("LocalData"), {0, 0.5, 150, 5});
            break;
        case Bloco::Assinatura: {
            v.Bloco(25);
            v.Linha(100, 5, 188, 5);
            v.Texto({100, 5.5, 88, 4}, QStringLiteral("Assinatura"), 8, false, Qt::AlignCenter);
            const struct
            {
                const char* rotulo;
                const char* nome;
            } linhas[] = {{"Nome", "Nome"}, {"Endereço", "EnderecoFavorecido"}, {"Cidade", "Cidade"},
                          {"CPF/CNPJ:", "CpfCnpj"}};
            // Four payee rows of 4 start at 8.5, 12.5, 16.5 and 20.5 and end at 24.5, just inside
            // the block's 25. The copy number sits at 20.5 to line up with the last of them.
            double y = 8.5;
            for (const auto& l : linhas) {
                // Decoded as UTF-8 because a caption holds an accented letter; the field names are
                // plain ASCII and can go through QLatin1String.
                v.Texto({0, y, 20, 4}, QString::fromUtf8(l.rotulo), 8, true);
                v.Campo(QLatin1String(l.nome), {20, y, 130, 4}, 8);
                y += 4;
            }
            v.Texto({160, 20.5, 30, 4}, via == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 8, true,
                    Qt::AlignRight | Qt::AlignVCenter);
            break;
        }
        case Bloco::Corte:
            v.Bloco(6);
            v.Linha(0, 3, kLargura, 3, 0.1);
            break;
        }
    }
}

// One receipt per payee, company and settled flag, each on its own page.
void agrupaPorFavorecido(print::Report& r, bool novaPagina = true)
{
    // A payee with both settled and unsettled titles in the selection gets two receipts, since the
    // flag is part of the key. Layout F depends on that split to choose one closing text per
    // receipt.
    print::ReportGroup g;
    g.key = QStringLiteral("CODIGO_FORNECEDOR;CODIGO_EMPRESA;BAIXA_LIQUIDADA");
    g.newPage = novaPagina;
    r.Groups.append(g);
}

} // namespace

print::Report& TF_Titulo_Pagar_DataPagamento::NovoRelatorio(std::unique_ptr<print::Report>& relatorio,
                                                            const QString& titulo)
{
    // Assigning drops any report the member already held, so references obtained earlier through
    // Relatorio() do not survive a second call.
    relatorio = std::make_unique<print::Report>();
    relatorio->Title = titulo;
    relatorio->PageSize = QPageSize(QPageSize::A4);
    relatorio->Margins = QMarginsF(10, 8, 10, 8);
    // A plain pointer: the dialog keeps ownership of the row source, which must exist before this
    // runs and outlive the report. Layout A replaces it afterwards with its own.
    relatorio->Data = m_dadosRecibo.get();
    return *relatorio;
}

void TF_Titulo_Pagar_DataPagamento::CriaRelatorios()
{
    // Both row sources wrap the queries by reference, so Q_Recibo and Q_Recibo_layoutA must exist
    // by now. They are made before the first NovoRelatorio call, which stores the pointer to
    // m_dadosRecibo.
    m_dadosRecibo = std::make_unique<print::QueryData>(*Q_Recibo);
    m_dadosLayoutA = std::make_unique<print::QueryData>(*Q_Recibo_layoutA);
    using B = Bloco;

    // B, E, F and C: two copies of the receipt in the detail band of each row.
    struct DuasVias
    {
        // Reference to the dialog's own member, so the report that NovoRelatorio creates lands in
        // ppReport1, ppReport2 and so on, while the table itself is temporary.
        std::unique_ptr<print::Report>& relatorio;
        std::array<ViaRecibo, 2>& vias;
        std::vector<Bloco> blocos;
        bool formatado;
        // detalhe runs before each detail band and fills both copies for the current row; antes
        // runs before the report and loads the logo.
        void (TF_Titulo_Pagar_DataPagamento::*detalhe)();
        void (TF_Titulo_Pagar_DataPagamento::*antes)();
    };
    // E is B plus the due dates. F and C both list payment methods, but F prints the observation
    // of the Q_Recibo row, while C prints notes gathered from the payments of the day. Only F uses
    // the formatted company data and captions.
    const DuasVias duasVias[] = {
        {ppReport1, m_viasB,
         {B::Cabecalho, B::Declaracao, B::Referencia, B::Emissoes, B::Fechamento, B::LocalData, B::Assinatura},
         false, &TF_Titulo_Pagar_DataPagamento::ppDetailBand3BeforePrint,
         &TF_Titulo_Pagar_DataPagamento::ppReport1BeforePrint},
        {ppReport5, m_viasE,
         {B::Cabecalho, B::Declaracao, B::Referencia, B::Emissoes, B::Vencimentos, B::Fechamento, B::LocalData,
          B::Assinatura},
         false, &TF_Titulo_Pagar_DataPagamento::ppDetailBand5BeforePrint,
         &TF_Titulo_Pagar_DataPagamento::ppReport5BeforePrint},
        {ppRLayout_F, m_viasF,
         {B::Cabecalho, B::Declaracao, B::Referencia, B::Emissoes, B::Formas, B::Observacao, B::Fechamento,
          B::LocalData, B::Assinatura},
         true, &TF_Titulo_Pagar_DataPagamento::ppDetailBand6BeforePrint,
         &TF_Titulo_Pagar_DataPagamento::ppRLayout_FBeforePrint},
        {ppReport2, m_viasC,
         {B::Cabecalho, B::Declaracao, B::Referencia, B::Emissoes, B::Formas, B::Notas, B::Fechamento, B::LocalData,
          B::Assinatura},
         false, &TF_Titulo_Pagar_DataPagamento::ppDetailBand1BeforePrint,
         &TF_Titulo_Pagar_DataPagamento::ppReport2BeforePrint},
    };
    for (const DuasVias& d : duasVias) {
        print::Report& r = NovoRelatorio(d.relatorio, QStringLiteral("Recibo"));
        agrupaPorFavorecido(r);
        for (int via = 1; via <= 2; ++via) {
            ViaRecibo& v = d.vias[size_t(via - 1)];
            monta(v, d.blocos, d.formatado, via);
            // Only the first copy ends with the cut line, which then separates it from the second
            // one below.
            if (via == 1)
                monta(v, {B::Corte}, d.formatado, via);
            v.Anexa(r.Detail);
        }
        // The method pointer is copied into the lambda because the table it comes from is gone
        // once CriaRelatorios returns, whereas the handler runs later, during printing.
        r.Detail.BeforePrint = [this, f = d.detalhe](print::ReportBand&) { (this->*f)(); };
        r.BeforePrint = [this, f = d.antes](print::Report&) { (this->*f)(); };
    }

    // D: one copy per payee; the heading, declaration and titles head the payee's group, its
    // payments of the day follow in the detail, and the closing ends the group.
    {
        print::Report& r = NovoRelatorio(ppReport3, QStringLiteral("Recibo"));
        print::ReportGroup g;
        // Grouped by payee alone, unlike the two-copy layouts: company and settled flag do not
        // start a new receipt here.
        g.key = QStringLiteral("CODIGO_FORNECEDOR");
        g.newPage = true;
        r.Groups.append(g);
        // The single copy is split into three ViaRecibo objects because its parts go to three
        // different bands: group header, detail and group footer.
        monta(m_viaD, {B::Cabecalho, B::Declaracao, B::Referencia, B::Emissoes}, false, 1);
        m_viaD.Anexa(r.Groups[0].header);
        monta(m_viaDFormas, {B::Formas}, false, 1);
        m_viaDFormas.Anexa(r.Detail);
        monta(m_viaDRodape, {B::Fechamento, B::Assinatura, B::LocalData}, false, 1);
        m_viaDRodape.Anexa(r.Groups[0].footer);
        // This one handler fills all three parts, which is why the detail and the footer have none
        // of their own. The header prints first, so the others are ready when their turn comes.
        r.Groups[0].header.BeforePrint = [this](print::ReportBand&) { ppGroupHeaderBand2BeforePrint(); };
        r.BeforePrint = [this](print::Report&) { ppReport3BeforePrint(); };
    }

    // A: one receipt per title, its amounts in the group header and the payee below.
    {
        print::Report& r = NovoRelatorio(ppReport4, QStringLiteral("Recibo"));
        // Replaces the Q_Recibo rows set by NovoRelatorio: this layout prints titles, not payees.
        r.Data = m_dadosLayoutA.get();
        print::ReportGroup g;
        // The sequence keeps apart two titles that carry the same number.
        g.key = QStringLiteral("NUMERO_TITULO;SEQUENCIAL_TITULO_PAGAR");
        r.Groups.append(g);
        // Taken after the append, because it must refer to the group stored in the report and not
        // to the local g. Within this scope the name hides the cabecalho() function.
        print::ReportBand& cabecalho = r.Groups[0].header;
        // Adds an element with its font and returns it, so that the caller can also name it.
        // Frames and lines carry no text and are added directly.
        auto poe = [](print::ReportBand& b, const print::ReportElement& e, double pontos = 9, bool negrito = false) {
            print::ReportElement& x = b.Add(e);
            x.font.setPointSizeF(pontos);
            x.font.setBold(negrito);
            return &x;
        };
        // The frame runs from 2 to 48, the band's bottom edge, and the footer's frame starts at 0,
        // so the header's box has no margin below it and the footer's none above.
        cabecalho.height = 48;
        cabecalho.Add(print::ReportElement::Frame({0, 2, kLargura, 46}, 0.3));
        poe(cabecalho, print::ReportElement::Label({4, 4, 90, 9}, QStringLiteral("R E C I B O")), 16, true)->name =
            QStringLiteral("ppTituloA");
        const struct
        {
            const char* rotulo;
            const char* campo;
        } valores[] = {{"VALOR .....................", "VALOR"},
                       {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                       {"DESCONTOS...........", "DESCONTOS"},
                       {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
        // Rows at 4, 9.5, 15 and 20.5, the last ending at 25.5, which leaves room before the payer
        // line at 30.
        double y = 4;
        for (const auto& v : valores) {
            poe(cabecalho, print::ReportElement::Label({112, y, 40, 5}, QString::fromUtf8(v.rotulo)), 9, true);
            poe(cabecalho, print::ReportElement::Label({152, y, 8, 5}, QStringLiteral("R$")), 9, true);
            // Bound to the column, so the figures follow the current title without a handler. Only
            // the amount in words has to be computed.
            poe(cabecalho, print::ReportElement::Data({160, y, 28, 5}, QLatin1String(v.campo), kFormatoValor,
                                                      Qt::AlignRight | Qt::AlignVCenter),
                9, true);
            y += 5.5;
        }
        poe(cabecalho, print::ReportElement::Data({4, 30, 182, 6}, QStringLiteral("RECEBEMOS_DE")), 10, true);
        poe(cabecalho, print::ReportElement::Label({4, 38, 36, 6}, QStringLiteral("A Importância de :"),
                                                   Qt::AlignLeft | Qt::AlignTop));
        // Left empty here and filled for each title by ppGroupHeaderBand4BeforePrint, which finds
        // it by this name.
        poe(cabecalho, print::ReportElement::Memo({40, 38, 146, 6}, QString()), 9, true)->name =
            QStringLiteral("ppExtensoA");

        print::ReportBand& rodape = r.Groups[0].footer;
        rodape.height = 64;
        rodape.Add(print::ReportElement::Frame({0, 0, kLargura, 62}, 0.3));
        poe(rodape, print::ReportElement::Label({4, 2, 26, 5}, QStringLiteral("Referente a:")), 9, true);
        poe(rodape, print::ReportElement::Data({30, 2, 156, 5}, QStringLiteral("NUMERO_TITULO")));
        const struct
        {
            const char* rotulo;
            const char* campo;
            double x;
        } banco[] = {{"BANCO", "CODIGO_BANCO", 4}, {"AGENCIA", "CODIGO_AGENCIA", 64}, {"C/ CORRENTE", "CONTA_CORRENTE_FORNECEDOR", 124}};
        // Three columns 60 wide start at 4, 64 and 124, so they end at 184, inside the frame of
        // 190.
        for (const auto& b : banco) {
            poe(rodape, print::ReportElement::Label({b.x, 9, 60, 4}, QLatin1String(b.rotulo)), 7, true);
            poe(rodape, print::ReportElement::Data({b.x, 13, 60, 5}, QLatin1String(b.campo)));
        }
        poe(rodape, print::ReportElement::Data({4, 21, 182, 5}, QStringLiteral("RAZAO_SOCIAL")), 9, true);
        poe(rodape, print::ReportElement::Data({4, 26, 182, 5}, QStringLiteral("ENDERECO")));
        poe(rodape, print::ReportElement::Data({4, 31, 80, 5}, QStringLiteral("CIDADE")));
        poe(rodape, print::ReportElement::Data({86, 31, 12, 5}, QStringLiteral("UF")));
        poe(rodape, print::ReportElement::Label({4, 36, 20, 5}, QStringLiteral("CNPJ/CPF:")), 9, true);
        poe(rodape, print::ReportElement::Data({24, 36, 60, 5}, QStringLiteral("CGC")));
        poe(rodape, print::ReportElement::Label({90, 36, 14, 5}, QStringLiteral("FONE:")), 9, true);
        poe(rodape, print::ReportElement::Data({104, 36, 60, 5}, QStringLiteral("FONE")));
        poe(rodape, print::ReportElement::Data({4, 44, 120, 5}, QStringLiteral("DATA_VENCIMENTO_DESC")));
        rodape.Add(print::ReportElement::Line(110, 55, 186, 55));
        poe(rodape, print::ReportElement::Label({110, 55.5, 76, 4}, QStringLiteral("Assinatura"), Qt::AlignCenter), 8);
        cabecalho.BeforePrint = [this](print::ReportBand&) { ppGroupHeaderBand4BeforePrint(); };
    }
}

print::Report& TF_Titulo_Pagar_DataPagamento::Relatorio(LayoutRecibo layout)
{
    // CriaRelatorios must have run, as the pointers are dereferenced without a check. Layout A is
    // returned after the switch, so it also serves as the result for a value outside the enum.
    switch (layout) {
    case LayoutRecibo::B:
        return *ppReport1;
    case LayoutRecibo::C:
        return *ppReport2;
    case LayoutRecibo::D:
        return *ppReport3;
    case LayoutRecibo::E:
        return *ppReport5;
    case LayoutRecibo::F:
        return *ppRLayout_F;
    case LayoutRecibo::A:
        break;
    }
    return *ppReport4;
}

const ViaRecibo& TF_Titulo_Pagar_DataPagamento::Via(LayoutRecibo layout, int via) const
{
    // For the two-copy layouts, 2 means the second copy and any other number the first. Layout D
    // reads via differently: 1 is its group header, 2 its payments and any other number its
    // footer.
    const size_t i = via == 2 ? 1 : 0;
    switch (layout) {
    case LayoutRecibo::B:
        return m_viasB[i];
    case LayoutRecibo::C:
        return m_viasC[i];
    case LayoutRecibo::E:
        return m_viasE[i];
    case LayoutRecibo::F:
        return m_viasF[i];
    case LayoutRecibo::D:
    case LayoutRecibo::A:
        break;
    }
    return via == 1 ? m_viaD : via == 2 ? m_viaDFormas : m_viaDRodape;
}

// --- logos -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_DataPagamento::CarregaLogotipo(std::initializer_list<ViaRecibo*> vias)
{
    // Once per printing; a logo that cannot be read leaves the picture empty.
    const QImage logotipo = RetornaLogotipoEmpresa();
    for (ViaRecibo* v : vias)
        v->PoeLogotipo(logotipo);
}

void TF_Titulo_Pagar_DataPagamento::ppReport1BeforePrint()
{
    CarregaLogotipo({&m_viasB[0], &m_viasB[1]});
}

void TF_Titulo_Pagar_DataPagamento::ppReport2BeforePrint()
{
    CarregaLogotipo({&m_viasC[0], &m_viasC[1]});
}

void TF_Titulo_Pagar_DataPagamento::ppReport3BeforePrint()
{
    // Of layout D's three parts only the header has the company block, and so a place for the
    // logo.
    CarregaLogotipo({&m_viaD});
}

void TF_Titulo_Pagar_DataPagamento::ppReport5BeforePrint()
{
    CarregaLogotipo({&m_viasE[0], &m_viasE[1]});
}

void TF_Titulo_Pagar_DataPagamento::ppRLayout_FBeforePrint()
{
    CarregaLogotipo({&m_viasF[0], &m_viasF[1]});
}

// --- filling ------------------------------------------------------------------------------------

void TF_Titulo_Pagar_DataPagamento::PreencheVia(ViaRecibo& v, double valor, bool formatado)
{
    // Reads the current rows of Q_Empresa_Report, Q_Firma and Q_Recibo without opening or moving
    // them; the caller has to have them in place. The amount comes as a parameter because B, E and
    // F print ValorPago() while C and D print the payments of the day.
    const db::Query* e = Q_Empresa_Report;
    const db::Query* r = Q_Recibo;
    // The same list goes to every copy, whichever blocks it was built with: Vencimentos, for
    // instance, has a field only in layout E, and m_viaDFormas has none but Formas. formatado
    // changes three sources: the registration, the tax number and the city beside the date.
    const struct
    {
        const char* nome;
        QString valor;
    } campos[] = {
        {"Empresa", texto(e, "RAZAO_SOCIAL")},
        {"Filial", texto(e, "Filial")},
        {"Endereco", texto(e, "Endereço")},
        {"Fone", texto(e, "FAX")},
        {"Inscricao", texto(e, formatado ? "INSCRICAO_ESTADUAL_FORMATADO" : "INSCRICAO_ESTADUAL")},
        {"Cnpj", texto(e, formatado ? "CGC_FORMATADO" : "CGC")},
        {"Firma", texto(Q_Firma, "RAZAO_SOCIAL")},
        {"Valor", dinheiro(valor)},
        {"ValorDeclarado", dinheiro(valor)},
        {"Extenso", QLatin1Char('(') + Extenso1.Texto(valor) + QLatin1Char(')')},
        {"Titulos", texto(r, "NUMERO_TITULO")},
        {"Emissoes", texto(r, "EMISSAO")},
        {"Vencimentos", texto(r, "VENCIMENTO")},
        {"Observacao", texto(r, "OBSERVACAO")},
        {"LocalData", (formatado ? texto(e, "CIDADE_UF") : texto(Q_Firma, "CIDADE")) + QStringLiteral(", ") +
                          texto(r, "ATUAL_EMISSAO")},
        {"Nome", texto(r, "RAZAO_SOCIAL_FORNECEDOR")},
        {"EnderecoFavorecido", texto(r, "ENDERECO_FORNECEDOR")},
        {"Cidade", texto(r, "CIDADE_FORNECEDOR")},
        {"CpfCnpj", texto(r, "CGC")},
    };
    for (const auto& c : campos)
        v.Poe(QLatin1String(c.nome), c.valor);
}

// B, E and F: what was paid to the row's payee, in figures and in words.
void TF_Titulo_Pagar_DataPagamento::ppDetailBand3BeforePrint()
{
    // Must precede PreencheVia: ValorPago() reports on the payee Q_Pagamento was last opened for,
    // so without this line the receipt would carry the previous payee's amount.
    AbrePagamento(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
    for (ViaRecibo& v : m_viasB)
        PreencheVia(v, ValorPago(), false);
}

void TF_Titulo_Pagar_DataPagamento::ppDetailBand5BeforePrint()
{
    AbrePagamento(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
    for (ViaRecibo& v : m_viasE)
        PreencheVia(v, ValorPago(), false);
}

void TF_Titulo_Pagar_DataPagamento::ppDetailBand6BeforePrint()
{
    // Closed and opened again for each row, so the payment lines belong to the payee being printed
    // and not to the one before.
    Q_FormaPagamento->Close();
    Q_FormaPagamento->Open();
    QStringList formas;
    // One line per payment, its four columns joined by three spaces. An empty column keeps its
    // separators, so a payment without DOCUMENTO shows six spaces between type and date.
    for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
        formas << QStringList{texto(Q_FormaPagamento, "TIPO"), texto(Q_FormaPagamento, "DOCUMENTO"),
                              texto(Q_FormaPagamento, "DATA"), texto(Q_FormaPagamento, "VALOR")}
                      .join(QStringLiteral("   "));
    AbrePagamento(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
    // Only the text "0" counts as unsettled; an empty flag is treated as settled and gets the full
    // discharge.
    const bool liquidado = texto(Q_Recibo, "BAIXA_LIQUIDADA") != QLatin1String("0");
    for (ViaRecibo& v : m_viasF) {
        PreencheVia(v, ValorPago(), true);
        v.Poe(QStringLiteral("Formas"), formas.join(QLatin1Char('\n')));
        // Set on every row, in both cases, because the copies are reused and would otherwise keep
        // the closing chosen for the previous payee.
        v.Poe(QStringLiteral("Fechamento"), liquidado ? kQuitacao : kFechamentoCurto);
    }
}

void TF_Titulo_Pagar_DataPagamento::HistoricoDoDia(LayoutRecibo layout)
{
    // The parts to fill: both copies in layout C, the three bands of the single copy in layout D.
    std::vector<ViaRecibo*> vias;
    if (layout == LayoutRecibo::C)
        vias = {&m_viasC[0], &m_viasC[1]};
    else
        vias = {&m_viaD, &m_viaDFormas, &m_viaDRodape};
    // 1
    v_valor_titulo = 0;
    // 2
    db::Query& h = *Q_HistoricoPagamento;
    // Closed before its parameters change, so that the Open below runs the query for this payee
    // and day.
    h.Close();
    h.ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value = Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value();
    // Stays null when the dialog holds no valid date or reading it throws a standard exception;
    // the query is then opened with a null Data. A valid date is passed as midnight of that day.
    QVariant dia;
    try {
        if (const QDate d = data_pagamento->Date(); d.isValid())
            dia = QDateTime(d, QTime(0, 0));
    } catch (const std::exception&) {
    }
    h.ParamByName(QStringLiteral("Data"))->Value = dia;
    h.Open();
    // 3
    QString referencia;
    QStringList formas;
    struct Nota
    {
        QString titulo;
        QString texto;
    };
    QVector<Nota> notas;
    // With no payment on the day the texts stay empty and the amount stays at the 0 set above, so
    // nothing of the previous payee is left on the copies.
    if (!h.IsEmpty()) {
        h.First();
        // The first row alone decides the wording. Written off on the 10th and paid on the 10th is
        // "total" with one write-off and "final" with three; written off on the 12th but paid on
        // the 10th is "parcial" in either case.
        const QDate baixa = h.FieldByName(QStringLiteral("DATA_BAIXA"))->AsDateTime().date();
        const QDate pagamento = h.FieldByName(QStringLiteral("DATA_PAGAMENTO"))->AsDateTime().date();
        // An open title has no write-off date, and its payment is partial.
        const bool quita = baixa.isValid() && baixa == pagamento;
        const int baixas = h.FieldByName(QStringLiteral("QTD_BAIXAS"))->AsInteger();
        if (baixas > 1)
            referencia = quita ? QStringLiteral("referente ao pagamento final do(s):")
                               : QStringLiteral("referente ao pagamento parcial do(s):");
        else
            referencia = quita ? QStringLiteral("referente ao pagamento total do(s):")
                               : QStringLiteral("referente ao pagamento parcial do(s):");
        // The total is read once from the first row, not summed over the loop, so payment lines
        // cut by the limit below do not reduce it.
        v_valor_titulo = h.FieldByName(QStringLiteral("TOTAL_VALOR_LIQUIDO"))->AsFloat();
        // 4
        const int maximo = layout == LayoutRecibo::C ? kMaximoObservacoes : std::numeric_limits<int>::max();
        // The title of the last note kept, not of the last payment read: it moves only when a note
        // is added.
        QVariant tituloAnterior;
        for (; !h.Eof(); h.Next()) {
            // Layout C stops at four lines; layout D takes all the payments of the day.
            if (formas.size() < maximo)
                formas << texto(&h, "DESCRICAO");
            const QString nota = texto(&h, "OBSERVACAO");
            // The payment line has already been collected, so skipping here drops only the note.
            // Empty notes use no slot: if only the first and third payments have one, they become
            // Nota1 and Nota2.
            if (layout != LayoutRecibo::C || nota.isEmpty() || notas.size() >= kMaximoObservacoes)
                continue;
            const QVariant titulo = h.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
            // The title number prints only where the title changes. Notes from titles 7, 7 and 9
            // show 7, a blank and 9.
            notas.append({titulo != tituloAnterior ? texto(&h, "NUMERO_TITULO") : QString(), nota});
            tituloAnterior = titulo;
        }
        h.First();
    }
    // 5
    for (ViaRecibo* v : vias) {
        // Comes before the Poe calls below, which add the fields PreencheVia does not handle.
        PreencheVia(*v, v_valor_titulo, false);
        v->Poe(QStringLiteral("Referencia"), referencia);
        v->Poe(QStringLiteral("Formas"), formas.join(QLatin1Char('\n')));
        // The layout test is part of the loop condition, so layout D, which has no note blocks,
        // never enters it.
        for (int i = 1; i <= kMaximoObservacoes && layout == LayoutRecibo::C; ++i) {
            const Nota nota = i <= notas.size() ? notas.at(i - 1) : Nota{};
            v->Poe(QStringLiteral("TituloNota%1").arg(i), nota.titulo);
            v->Poe(QStringLiteral("Nota%1").arg(i), nota.texto);
            // Set to shown or hidden for every slot on each receipt, because a slot hidden for one
            // payee may be needed for the next. With two notes, Nota1 and Nota2 show and Nota3 and
            // Nota4 are hidden.
            v->MostraBloco(QStringLiteral("Nota%1").arg(i), i <= notas.size());
        }
    }
}

void TF_Titulo_Pagar_DataPagamento::ppDetailBand1BeforePrint()
{
    HistoricoDoDia(LayoutRecibo::C);
}

void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand2BeforePrint()
{
    HistoricoDoDia(LayoutRecibo::D);
}

void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand4BeforePrint()
{
    const double valor = Q_Recibo_layoutA->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // The name must match the one given to the memo in CriaRelatorios, since the element found is
    // used directly.
    ppReport4->Find(QStringLiteral("ppExtensoA"))->text = QLatin1Char('(') + Extenso1.Texto(valor) + QLatin1Char(')');
}
