/*
 * Lets the user choose the settings of a serial port in a small dialog and puts them into the
 * port. The dialog fills its lists from constant tables that pair a caption with a Qt value, and
 * OK reads each choice back from the same table by position, so list and table must keep one
 * order. ConfiguraPortaLeitor runs the dialog and hands back a copy of the result;
 * ReconfiguraPortaLeitor wraps that between closing the port and opening it again.
 */
#include "payables/TF_ConfiguraPortaLeitor.h"

#include "platform/ui/Controls.h"

#include <QScopeGuard>
#include <QSerialPortInfo>

namespace {

// One entry of a list: the caption shown and the Qt value it selects. Captions are UTF-8 because
// some carry accents ("Ímpar").
template <class T> struct Opcao
{
    const char* texto;
    T valor;
};

const Opcao<QSerialPort::DataBits> kBitsDados[] = {{"5", QSerialPort::Data5},
                                                   {"6", QSerialPort::Data6},
                                                   {"7", QSerialPort::Data7},
                                                   {"8", QSerialPort::Data8}};
const Opcao<QSerialPort::Parity> kParidades[] = {{"Nenhum", QSerialPort::NoParity},
                                                 {"Par", QSerialPort::EvenParity},
                                                 {"Ímpar", QSerialPort::OddParity},
                                                 {"Marca", QSerialPort::MarkParity},
                                                 {"Espaço", QSerialPort::SpaceParity}};
const Opcao<QSerialPort::StopBits> kBitsParada[] = {
    {"1", QSerialPort::OneStop}, {"1,5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop}};
const Opcao<QSerialPort::FlowControl> kFluxos[] = {{"Nenhum", QSerialPort::NoFlowControl},
                                                   {"Hardware", QSerialPort::HardwareControl},
                                                   {"Software", QSerialPort::SoftwareControl}};

template <class T, size_t N> void Preenche(ui::ComboBox* combo, const Opcao<T> (&opcoes)[N], T atual)
{
    QStringList textos;
    // A current value that is not in the table leaves the first entry selected, and OK then stores
    // that entry.
    int escolhida = 0;
    for (size_t i = 0; i < N; ++i) {
        textos << QString::fromUtf8(opcoes[i].texto);
        if (opcoes[i].valor == atual)
            escolhida = int(i);
    }
    // The index refers to the items, so they go in first.
    combo->SetItems(textos);
    combo->SetItemIndex(escolhida);
}

template <class T, size_t N> T Escolhida(const ui::ComboBox* combo, const Opcao<T> (&opcoes)[N], T atual)
{
    const int i = combo->ItemIndex();
    // An index outside the table, as when nothing is selected, keeps the value passed in. N comes
    // from the array itself, so a longer table needs no change here.
    return i >= 0 && size_t(i) < N ? opcoes[i].valor : atual;
}

} // namespace

TF_ConfiguraPortaLeitor::TF_ConfiguraPortaLeitor(QWidget* owner, const sys::SerialSettings& atual)
    : TFilter(owner), m_configuracao(atual)
{
    setObjectName(QStringLiteral("F_ConfiguraPortaLeitor"));
    SetCaption(QStringLiteral("Configuração do Leitor"));
    resize(300, 250);
    int y = 44;
    // Builds one label and list per call. y is captured by reference and grows by 32 each time, so
    // the six rows run from 44 to 204 in the order of the calls below.
    const auto linha = [this, &y](const char* nome, const char* rotulo) {
        auto* l = new ui::Label(this, QStringLiteral("Label_%1").arg(QLatin1String(nome)),
                                QString::fromUtf8(rotulo));
        l->SetBounds(12, y + 3, 120, 16);
        auto* c = new ui::ComboBox(this, QLatin1String(nome));
        c->SetBounds(136, y, 150, 22);
        c->SetStyle(ui::ComboStyle::csDropDownList);
        y += 32;
        return c;
    };
    ComboPorta = linha("ComboPorta", "Porta");
    ComboVelocidade = linha("ComboVelocidade", "Bits por segundo");
    ComboBitsDados = linha("ComboBitsDados", "Bits de dados");
    ComboParidade = linha("ComboParidade", "Paridade");
    ComboBitsParada = linha("ComboBitsParada", "Bits de parada");
    ComboFluxo = linha("ComboFluxo", "Controle de fluxo");
    // Port and speed may be typed: a device or a speed the lists do not hold.
    ComboPorta->SetStyle(ui::ComboStyle::csDropDown);
    ComboVelocidade->SetStyle(ui::ComboStyle::csDropDown);

    QStringList portas;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        portas << p.portName();
    // The current port may be missing from the system's list, for instance when its adapter is
    // unplugged; it is put first so it can still be picked.
    if (!portas.contains(atual.portName))
        portas.prepend(atual.portName);
    ComboPorta->SetItems(portas);
    ComboPorta->SetText(atual.portName);
    ComboVelocidade->SetItems({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                               QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400")});
    ComboVelocidade->SetText(QString::number(atual.baudRate));
    Preenche(ComboBitsDados, kBitsDados, atual.dataBits);
    Preenche(ComboParidade, kParidades, atual.parity);
    Preenche(ComboBitsParada, kBitsParada, atual.stopBits);
    Preenche(ComboFluxo, kFluxos, atual.flowControl);
}

void TF_ConfiguraPortaLeitor::B_OKClick()
{
    m_configuracao.portName = ComboPorta->Text().trimmed();
    bool numero = false;
    const int velocidade = ComboVelocidade->Text().trimmed().toInt(&numero);
    // A speed that is not a whole number above zero is ignored without a message: after "abc" or
    // "0" the previous speed stays.
    if (numero && velocidade > 0)
        m_configuracao.baudRate = velocidade;
    // The present setting is passed as the fallback, so a list without a selection changes
    // nothing.
    m_configuracao.dataBits = Escolhida(ComboBitsDados, kBitsDados, m_configuracao.dataBits);
    m_configuracao.parity = Escolhida(ComboParidade, kParidades, m_configuracao.parity);
    m_configuracao.stopBits = Escolhida(ComboBitsParada, kBitsParada, m_configuracao.stopBits);
    m_configuracao.flowControl = Escolhida(ComboFluxo, kFluxos, m_configuracao.flowControl);
    SetModalResult(ui::mrOk);
}

std::optional<sys::SerialSettings> ConfiguraPortaLeitor(QWidget* dono, const sys::SerialSettings& atual)
{
    TF_ConfiguraPortaLeitor* janela = ui::CreateForm<TF_ConfiguraPortaLeitor>(dono, atual);
    // Frees the dialog on every way out, including an exception thrown while it is shown.
    const auto solta = qScopeGuard([janela] { janela->Free(); });
    if (janela->ShowModal() != ui::mrOk)
        return std::nullopt;
    // Configuracao gives a reference into the dialog, but the returned optional takes its copy
    // before the guard frees the dialog.
    return janela->Configuracao();
}

void ReconfiguraPortaLeitor(QWidget* dono, sys::SerialPort& porta)
{
    try {
        // Closed before the dialog appears, so the new settings go into a closed port and take
        // effect when it is opened below.
        if (porta.isOpen())
            porta.close();
        if (const auto escolhida = ConfiguraPortaLeitor(dono, porta.settings()))
            porta.setSettings(*escolhida);
        if (!porta.isOpen())
            porta.open();
    } catch (const std::exception&) {
    }
}
