// The slip pages of the payment-modality window: the bar code or typed line checked when it is
// left, cut into the row by the layout rows of the slip's bar-code type, the list of the fields it
// gave, and the bar-code type with its description. Each page's controls come from the tab's
// slip entry of the page model.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "payables/CodigoBarrasBoleto.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kSemBanco = QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// The refusal of a code that is not a whole bar code or typed line, or whose digits do not match.
QString recusa(bool linhaDigitavel, boleto::Conferencia c)
{
    if (linhaDigitavel)
        return c == boleto::Conferencia::Quantidade
                   ? QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!")
                   : QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
    return c == boleto::Conferencia::Quantidade
               ? QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")
               : QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
}

void foca(QWidget* w)
{
    if (auto* c = ui::ControlBase::Of(w); c && c->CanFocus())
        c->SetFocus();
}

bool numerico(const db::Field* f)
{
    return f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer;
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBoletos()
{
    for (const modalidade::Aba& aba : modalidade::Abas()) {
        const modalidade::Boleto& b = aba.boleto;
        auto* codigo = Controle<ui::Edit>(b.codigo);
        codigo->OnExit = [this, &aba] { SaiCodigoBoleto(aba); };
        codigo->OnKeyDown = [this, &aba](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                EnterCodigoBoleto(aba);
        };
        auto* tipo = Controle<ui::DBEdit>(b.tipo);
        auto* busca = Controle<ui::SpeedButton>(b.buscaTipo);
        tipo->OnExit = [this, &aba] { SaiTipoCodBar(aba); };
        tipo->OnKeyDown = [tipo, busca, &b](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F3)
                return;
            const bool abre = (b.f3 == modalidade::TeclaTipo::BuscaHabilitada && busca->Enabled()) ||
                              (b.f3 == modalidade::TeclaTipo::EdicaoHabilitada && tipo->Enabled()) ||
                              (b.f3 == modalidade::TeclaTipo::BuscaVisivel && busca->Visible());
            if (abre) {
                key = 0;
                busca->Click();
            }
        };
        auto* leiaute = Controle<ui::RadioGroup>(b.leiaute);
        leiaute->OnClick = [this, leiaute, &aba] {
            // The code's label names the layout chosen.
            if (auto* rotulo = Controle<ui::Label>(QStringLiteral("Rotulo_") + aba.boleto.codigo))
                rotulo->SetCaption(leiaute->Items().value(leiaute->ItemIndex()));
            // Bradesco Pagfor reads its payee bank again, whose exit lists the fields itself.
            auto* banco = ui::ControlBase::Of(Controle<QWidget>(aba.boleto.banco));
            if (aba.nome == QLatin1String("TabBradesco") && !CampoLinha("CODIGO_BANCO_FORNECEDOR")->IsNull() &&
                banco && banco->OnExit)
                banco->OnExit();
            else
                AtualizaGradeCamposBoleto();
        };
    }
    Q_Grid->AfterOpen = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_CAMPO"))->OnChange = [this](db::Field&) { SetaValorCampoBoleto(false); };
    };
    Q_Grid->BeforeScroll = [this](db::Query&) { SetaValorCampoBoleto(false); };
    Q_Grid->AfterScroll = [this](db::Query&) { SetaValorCampoBoleto(false); };
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoleto(const modalidade::Aba& aba) const
{
    const QString texto = Controle<ui::Edit>(aba.boleto.codigo)->text();
    return aba.boleto.aparaBrancos ? texto.trimmed() : texto;
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelEscolhida(const modalidade::Aba& aba) const
{
    return Controle<ui::RadioGroup>(aba.boleto.leiaute)->ItemIndex() == 1;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiCodigoBoleto(const modalidade::Aba& aba)
{
    const modalidade::Boleto& b = aba.boleto;
    auto* edicao = Controle<ui::Edit>(b.codigo);
    const QString codigo = CodigoBoleto(aba);
    // 1
    if (b.exigeBanco && !codigo.isEmpty() && Controle<ui::DBEdit>(b.banco)->text().trimmed().isEmpty()) {
        ui::MessageBox(kSemBanco, kAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
        foca(Find<QWidget>(b.banco));
        throw platform::Abort();
    }
    // 2: only a whole code whose digits match; the framework's checks alone would take a
    // truncated scan padded with zeros, or read only the start of a line
    const bool linha = LinhaDigitavelEscolhida(aba);
    if (b.conferidas.contains(CampoLinha("MODALIDADE_PAGAMENTO")->AsString()) && !codigo.isEmpty()) {
        const boleto::Conferencia c = linha ? boleto::ConfereLinhaDigitavel(codigo) : boleto::ConfereCodigoBarras(codigo);
        if (c != boleto::Conferencia::Valida) {
            ui::MessageDlg(recusa(linha, c), ui::mtError, {ui::mbOK});
            foca(edicao);
            throw platform::Abort();
        }
        // 3
        if (aba.banco == 33)
            Escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), linha ? boleto::LinhaDigitavelParaCodigoBarras(codigo) : codigo);
    }
    // 4: a typed line is cut on leaving it; a bar code only by Enter
    if (linha)
        EnterCodigoBoleto(aba);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EnterCodigoBoleto(const modalidade::Aba& aba)
{
    const QString codigo = CodigoBoleto(aba);
    if (!codigo.isEmpty() && codigo != QLatin1String("!"))
        SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const QString codigo = CodigoBoleto(*aba);
    if (codigo.isEmpty() || codigo == QLatin1String("!"))
        return;
    const auto corta = [&] {
        auto linhas = ConsultaComParametros(
            QStringLiteral("Select /*PRG #6018 */ C.* , MAX(C.posicao + C.tamanho - 1) over() posicao_maxima   From "
                           "tarvo_fin.V_Config_Boleto C  Where C.Id_Tipo_CodBar = :Id_Tipo_CodBar    and Tipo        "
                           "     = :Tipo  Order By Ordem"),
            {{QStringLiteral("Id_Tipo_CodBar"), CampoLinha("ID_TIPO_CODBAR")->Value()},
             {QStringLiteral("Tipo"), Controle<ui::RadioGroup>(aba->boleto.leiaute)->ItemIndex()}});
        if (linhas->IsEmpty())
            return;
        const int maxima = linhas->FieldByName(QStringLiteral("posicao_maxima"))->AsInteger;
        if (codigo.size() < maxima) {
            ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a "
                                          "parametrização desse banco!\rExistem campos parametrizados que vão até a "
                                          "posição %1 e o código de barras informado possui apenas %2 posições.")
                               .arg(maxima)
                               .arg(codigo.size()),
                           ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
        std::vector<boleto::Segmento> segmentos;
        for (linhas->First(); !linhas->Eof(); linhas->Next())
            segmentos.push_back({linhas->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString,
                                 linhas->FieldByName(QStringLiteral("POSICAO"))->AsInteger,
                                 linhas->FieldByName(QStringLiteral("TAMANHO"))->AsInteger});
        // The columns the layout names start empty, so that a column named twice is built anew.
        for (const boleto::Segmento& s : segmentos)
            Escreve(s.campo, QVariant());
        const auto valores = boleto::CortaCodigo(codigo, segmentos, [this](const QString& coluna) {
            return numerico(MainTable->FieldByName(coluna));
        });
        for (const auto& [coluna, valor] : valores)
            Escreve(coluna, valor);
    };
    try {
        corta();
    } catch (...) {
        AtualizaGradeCamposBoleto();
        throw;
    }
    AtualizaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaGradeCamposBoleto()
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba || CampoLinha("ID_TIPO_CODBAR")->AsString().trimmed().isEmpty())
        return;
    auto campos = ConsultaComParametros(
        QStringLiteral("Select /*PRG #6018 */ Distinct C.DESCRICAO, C.NOME_CAMPO   From tarvo_fin.V_Config_Boleto C  "
                       "Where NVL(C.Id_Tipo_CodBar,0) = :Id_Tipo_CodBar    and C.Tipo                  = :Tipo "),
        {{QStringLiteral("Id_Tipo_CodBar"), CampoLinha("ID_TIPO_CODBAR")->Value()},
         {QStringLiteral("Tipo"), Controle<ui::RadioGroup>(aba->boleto.leiaute)->ItemIndex()}});
    m_listandoCampos = true;
    struct Fim
    {
        bool& listando;
        ~Fim() { listando = false; }
    } fim{m_listandoCampos};
    Q_Grid->Close();
    if (campos->IsEmpty())
        return;
    QStringList linhas;
    QVariantMap valores;
    int n = 0;
    for (campos->First(); !campos->Eof(); campos->Next(), ++n) {
        const QString coluna = campos->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString;
        const db::Field* f = MainTable->FieldByName(coluna);
        QString valor = numerico(f) && !f->IsNull() ? db::FormatFloat(QStringLiteral("0.##"), f->AsFloat())
                                                     : f->AsString();
        if (valor.isEmpty())
            valor = QStringLiteral(" ");
        const QString i = QString::number(n);
        linhas << QString(SQL_Boleto)
                      .replace(QStringLiteral("'/*DESCRICAO_CAMPO*/'"), QStringLiteral(":DESCRICAO_CAMPO") + i)
                      .replace(QStringLiteral("'/*VALOR_CAMPO*/'"), QStringLiteral(":VALOR_CAMPO") + i)
                      .replace(QStringLiteral("'/*NOME_CAMPO*/'"), QStringLiteral(":NOME_CAMPO") + i);
        valores[QStringLiteral("DESCRICAO_CAMPO") + i] = campos->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        valores[QStringLiteral("VALOR_CAMPO") + i] = valor;
        valores[QStringLiteral("NOME_CAMPO") + i] = coluna;
    }
    Q_Grid->SQL = linhas.join(QStringLiteral(" UNION ALL "));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        Q_Grid->ParamByName(it.key())->Value = it.value();
    Q_Grid->Open();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (m_listandoCampos || !Editando() || !Q_Grid->Active() || Q_Grid->IsEmpty())
        return;
    const auto devolve = [this] {
        const QString coluna = Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString;
        if (coluna.isEmpty())
            return;
        // The blank that stands for an empty field in the list leaves the column empty.
        const QString valor = Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO"))->AsString;
        Escreve(coluna, valor.trimmed().isEmpty() ? QVariant() : QVariant(valor));
    };
    if (!todosCampos) {
        devolve();
        return;
    }
    m_listandoCampos = true;
    struct Fim
    {
        bool& listando;
        ~Fim() { listando = false; }
    } fim{m_listandoCampos};
    for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next())
        devolve();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiTipoCodBar(const modalidade::Aba& aba)
{
    const modalidade::Boleto& b = aba.boleto;
    const QVariant banco = CampoLinha("CODIGO_BANCO_FORNECEDOR")->Value();
    if (banco.isNull() || banco.toString().trimmed().isEmpty()) {
        ui::MessageBox(kSemBanco, kAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
        foca(Find<QWidget>(b.banco));
        throw platform::Abort();
    }
    // A failing lookup reaches the error dialog on every page: a label left as it was would show
    // the description of another type.
    auto tipo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ DESCRICAO
  FROM TARVO_FIN.TIPO_CODBAR
 WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR
   AND CODIGO_BANCO = :CODIGO_BANCO)"),
                                      {{QStringLiteral("ID_TIPO_CODBAR"), CampoLinha("ID_TIPO_CODBAR")->Value()},
                                       {QStringLiteral("CODIGO_BANCO"), banco}});
    Controle<ui::Label>(b.nomeTipo)->SetCaption(tipo->IsEmpty() ? QString() : tipo->Fields(0)->AsString());
    AtualizaGradeCamposBoleto();
}
