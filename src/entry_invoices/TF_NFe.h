#pragma once
// The NF-e generator window: its queries hold the statements of the kind being generated, and
// BlocoNFe composes the tagged text of the header row it stands on.
#include "edoc/LeiauteNFe.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QUrl>
#include <array>

namespace db {
class Query;
}
namespace ui {
class Gauge;
class Label;
} // namespace ui

// The invoice keys handed to gerarNFe.
using TNronf = std::array<int, 200>;

class TF_NFe : public ui::Form
{
public:
    explicit TF_NFe(QWidget* owner = nullptr);

    // Copies the statements of kind `tpnf` into Q_NF, Q_NFItem and Q_NF_Referenciadas (an
    // unknown kind raises platform::Exception). Q_NF selects the invoices of IN-list key 1.
    void PreparaTipo(const QString& tpnf);
    const QString& Tipo() const { return m_tipo; }

    // The block of Q_NF's current invoice with `numero` as its number: items, referenced
    // documents, duplicates and remarks read and composed, accents stripped. Raises ErroCstNFe
    // for a situation outside the layout.
    QString BlocoNFe(qint64 numero);
    // What BlocoNFe composes, read for Q_NF's current invoice.
    DadosNFe DadosNotaAtual();

    db::Query* Q_NF = nullptr;
    db::Query* Q_NFItem = nullptr;
    db::Query* Q_NF_Referenciadas = nullptr;
    db::Query* Q_infCpl = nullptr;
    db::Query* Q_TotalNFP = nullptr;
    db::Query* Q_NPR = nullptr;
    db::Query* Q_Titulo = nullptr;

    // NF-e run: the first `count` keys of `nronf`, kind `tpnf`, first number `nfini` for
    // kind "F" in homologation (-1 for none), `funcaoEmissor` 1 for an interactive run.
    void gerarNFe(TNronf& nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor);

    ui::Gauge* Gauge1 = nullptr;
    ui::Label* Label1 = nullptr; // "Buscando dados ..."
    ui::Label* Label2 = nullptr; // "Montando estrutura do arquivo NFe"
    ui::Label* Label3 = nullptr; // "Gravando arquivo NFe"
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_BuscaNota = nullptr;

private:
    QString ObservacoesNota();
    QString m_tipo;

    void CriaComponentesGeracao();
    void MostraEtapa(ui::Label* etapa);
    void GravaCopia(qint64 chave, const QString& texto);
    // The conference print of the NF-e records of IN-list key 2; false when it has none.
    bool ImprimeConferencia();
    // A new query of the window, registered under `nome`.
    db::Query* NovaConsulta(const char* nome);
};

extern QPointer<TF_NFe> F_NFe;

// Parts of a run that need no window.
// "NFe_" + lowest + "-" + highest + "_" + user + "_" + date and time + suffix + ".txt"; the user
// and the suffix lose the characters a file name cannot hold.
QString NomeArquivoNFe(qint64 menor, qint64 maior, const QString& usuario, const QString& dataHora,
                       const QString& sufixo);
// The web emitter's address from the configured host and port; an empty URL when they do not
// form one (a host with a scheme, path or blanks, a port that is not a number from 1 to 65535).
QUrl EnderecoEmissorWeb(const QString& ip, const QString& porta);
// The folder of the NF-e file: the installation setting "Pastas/NFe" when set, else the
// company's configured folder.
QString PastaNFe(const QString& pastaConfigurada);

// The current record of `consulta` by column name.
LinhaNFe LinhaAtual(const db::Query& consulta);
