#pragma once
// The TX2 text of one cargo manifest (MDF-e of TARVO_FIS.MDFE): the lot's group with the
// manifest's header, and the stored copy of the text.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace edoc {

// One manifest carried through the build of its text and back to the caller.
struct TMDFe
{
    int id_mdfe = 0;
    QStringList MDFe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
    QString retorno_completo;
};

// The header statement (one row, then ID_MDFE as its key) with parameters :ID_MDFE and :hashCSRT.
const QString& sqlTagsMDFe();
// The value bound to :hashCSRT: the technical-responsible hash over this manifest's own key when
// its company sends it, else null.
QVariant hashCSRTMDFe(int idMDFe);

// The technical notes in force for a manifest, each a field group its sections write or leave out.
struct PortasMDFe
{
    bool nt2021_001 = false;
    bool nt2021_002 = false;
    bool nt2022_001 = false;
};
// The gates of the manifest's company and model in the window's environment.
PortasMDFe portasMDFe(int idMDFe, const QString& rotuloAmbiente);

// The sections after the header, in their order.
void escreverSecoesMDFe(QStringList& texto, int idMDFe, const PortasMDFe& portas);

// The road modal's traction vehicle (vehicle 1, with its plate) is mandatory: raises "Atenção!
// Não foi possível transmitir MDFe: Documento " + number + "\r" + "Não possui veículo de tração
// informado." for a manifest without one.
void verificarVeiculoTracaoMDFe(int idMDFe);

// The checks of a manifest before its lot: the traction vehicle, then an unloading municipality
// with documents, the documents declared of each kind against those listed, the program version
// of the company's settings and each freight payment's responsible CPF/CNPJ; each refusal raises
// in the traction vehicle's form, naming the document.
void verificarManifestoMDFe(int idMDFe);

// Builds the manifest's block of lot `numeroLote` (header, then its sections) into mdfe.MDFe,
// sets its key and stores the text. Raises "Atenção! A Chave de acesso não foi gerada
// corretamente!" when the header has no key, and refuses a manifest the checks above refuse
// before writing anything.
void gerarTX2MDFe(TMDFe& mdfe, qint64 numeroLote, const PortasMDFe& portas);

// Keeps the manifest's text in TARVO_FIS.MDFE.ARQUIVO_TX2; only a copy, so a failure returns
// false and never stops the transmission.
bool gravarTX2MDFe(const TMDFe& mdfe);

} // namespace edoc
