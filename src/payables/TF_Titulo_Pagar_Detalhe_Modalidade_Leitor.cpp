// The serial bar-code reader of the payment-modality window: the port opened at each showing with
// the workstation's settings, each code read put into the bar-code edit of the row's bank page
// (read there by Enter or on leaving, as a typed code), the port's set-up for the window's life
// and the lights of the bar-code pages.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "payables/LeitorCodBar.h"
#include "payables/TF_ConfiguraPortaLeitor.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/sys/SerialPort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace {

const QString kProblemaLeitor =
    QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
                   "cadastro de parâmetros "
                   "ou no botão \"Leitor\" desta Tela!");
const QString kSemBanco = QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");

constexpr int kLuz = 14;

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaLeitor()
{
    ComPortLeitor = new sys::SerialPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComPortLeitor->setSettings(leitor::PortaLeitorCodBarPadrao());
    // ComDataPacketLeitor: no start string, each code ended by CR LF.
    ComPortLeitor->setStartString({});
    ComPortLeitor->setStopString("\r\n");
    ComPortLeitor->OnPacket = [this](const QString& pacote) { ComDataPacketLeitorPacket(pacote); };
    ComPortLeitor->OnOpenChange = [this](bool aberto) { ComLedChange(aberto); };
    Q_ParametroPerifericos =
        CriaConsulta(this, QStringLiteral("Q_ParametroPerifericos"),
                     QStringLiteral("SELECT /*PRG #6018 */ * FROM tarvo_pcp.parametro_balanca\n"
                                    " WHERE codigo_empresa = :codigo_empresa\n"
                                    "   AND estacao        = :estacao"));

    // Each light and its label beside its page's choice of bar code or typed line, which has its
    // line to itself.
    for (const leitor::Luz& l : leitor::Luzes()) {
        const auto aba =
            std::find_if(modalidade::Abas().begin(), modalidade::Abas().end(),
                         [&l](const modalidade::Aba& a) { return a.nome == QLatin1String(l.aba); });
        QWidget* leiaute = Controle<QWidget>(l.contas ? aba->tributo.leiaute : aba->boleto.leiaute);
        const QRect g = leiaute->geometry();
        auto* luz = new ui::Label(leiaute->parentWidget(), QLatin1String(l.nome));
        luz->setGeometry(g.right() + 24, g.center().y() - kLuz / 2 + 9, kLuz, kLuz);
        auto* rotulo =
            new ui::Label(leiaute->parentWidget(), QLatin1String(l.rotulo), QStringLiteral("Leitor CodBar"));
        rotulo->setGeometry(g.right() + 24 + kLuz + 6, g.center().y() - 10 + 9, 180, 20);
        rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    ComLedChange(false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLeitorCodBar()
{
    try {
        // 1
        if (ComPortLeitor->isOpen())
            ComPortLeitor->close();
        // 2
        db::Query& p = *Q_ParametroPerifericos;
        p.Close();
        p.ParamByName(QStringLiteral("codigo_empresa"))->Value = RetornaEmpresa();
        p.ParamByName(QStringLiteral("estacao"))->Value = RetornaNomeEstacao().toUpper();
        p.Open();
        // 3: a workstation without a reader
        if (p.IsEmpty())
            return;
        // 4
        ComPortLeitor->setSettings(
            leitor::ConfiguracaoLeitor(leitor::ParametrosDaLinha(p), ComPortLeitor->settings()));
        // 5
        ComPortLeitor->setStartString({});
        ComPortLeitor->setStopString("\r\n");
        // 6
        if (!ComPortLeitor->open())
            throw platform::Exception(ComPortLeitor->errorString());
    } catch (const std::exception&) {
        // 7: the window stays usable, the codes typed
        ComPortLeitor->close();
        ui::MessageDlg(kProblemaLeitor, ui::mtError, {ui::mbOK});
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(const QString& pacote)
{
    const QString codigo = pacote.trimmed();
    if (!MainTable || MainTable->IsEmpty())
        return;
    const QString nome =
        leitor::EdicaoCodBarLeitor(CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger,
                                   CampoLinha("MODALIDADE_PAGAMENTO")->AsString, leiaute_pagfor);
    if (nome.isEmpty()) {
        ui::MessageDlg(kSemBanco, ui::mtError, {ui::mbOK});
        return;
    }
    auto* edicao = Controle<ui::Edit>(nome);
    // The edit's length stops typing only: a longer read stays whole, for its check to refuse it.
    if (codigo.size() > edicao->maxLength())
        edicao->setMaxLength(int(codigo.size()));
    edicao->setText(codigo);
    // A bound edit open for typing holds the code as typed, written to its column when it is left.
    if (auto* ligada = dynamic_cast<ui::DBEdit*>(edicao);
        ligada && ligada->isEnabled() && !ligada->ReadOnly())
        Q_EMIT ligada->textEdited(codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick()
{
    // What fails shows in the lights only; the choice lasts until the window is shown again.
    ReconfiguraPortaLeitor(this, *ComPortLeitor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(bool aceso)
{
    const QString luz = QStringLiteral("background-color: %1; border: 1px solid #404040; border-radius: %2px")
                            .arg(aceso ? QStringLiteral("#20c020") : QStringLiteral("#606060"))
                            .arg(kLuz / 2);
    const QString texto =
        aceso ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
    for (const leitor::Luz& l : leitor::Luzes()) {
        Controle<ui::Label>(QLatin1String(l.nome))->setStyleSheet(luz);
        Controle<ui::Label>(QLatin1String(l.rotulo))->SetCaption(texto);
    }
}
