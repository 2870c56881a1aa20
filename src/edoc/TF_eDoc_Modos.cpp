// The certificate warning and the emission-mode lists of the e-document manager.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QColor>

namespace {

// Fills the emission-mode combo for NF-e, CT-e or MDF-e, turns the chosen item back into an
// emission code, and warns when the certificate is near its end. Loaders and readers work in
// pairs: the positions a loader sets are those the matching reader tests, so both must change
// together. Where FS-DA is not permitted its item stays in the list but is marked in its item
// data, and the combo's Tag keeps the last accepted index. The company's settings come from
// Manager->Q_Parametros, which the NF-e loader reopens and the certificate check reads as it finds
// it.
const QString kDesabilitado = QStringLiteral(" (Desabilitado)");
constexpr int kItemMarcado = 1;

} // namespace

// Needs Manager->Q_Parametros already open on the company's row, since it is read here without
// being opened. A std::exception from the request, the reply check or the date query ends in the
// error dialog and does not reach the caller.
void TF_eDoc::VerificaVencimentoCertificado(const QString& tipo)
{
    lblVerificaCertificado->SetCaption(QString());
    lblDataCertificado->setStyleSheet(QString());
    try {
        db::Query& parametros = *Manager->Q_Parametros;
        auto valor = [&](const char* coluna) { return parametros.FieldByName(QLatin1String(coluna))->AsString(); };
        ParametrosManager consulta;
        consulta.Texto(QStringLiteral("GETVENCIMENTOCERTIFICADO"))
            .Campo(QStringLiteral("Grupo"), valor("EDOC_GRUPO"))
            .Campo(QStringLiteral("CNPJ"), valor("CNPJ"));
        if (tipo == QLatin1String("nfse"))
            consulta.Campo(QStringLiteral("nomecidade"), valor("CIDADE"));
        const QString resposta = Manager->Get(tipo + QStringLiteral("/modo"), consulta).trimmed();
        // Runs before the reply is taken for a date, so a reply it refuses is not written into the
        // date label.
        Manager->validaException(resposta);
        if (resposta.isEmpty()) {
            lblVerificaCertificado->SetCaption(QStringLiteral("Data de Validade do Certificado não encontrada!"));
            return;
        }
        lblDataCertificado->SetCaption(resposta);
        db::Query dias;
        // Both sides are truncated to midnight, so calendar days are counted: a certificate ending
        // today at 23:59 gives 0, not a fraction. The mask must fit the date text the server
        // sends, or TO_DATE fails.
        dias.SQL = QStringLiteral(
            "SELECT TRUNC(TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) AS DIAS FROM DUAL");
        dias.ParamByName(QStringLiteral("DATA"))->AsString = resposta;
        dias.Open();
        const int n = dias.FieldByName(QStringLiteral("DIAS"))->AsInteger();
        // The limit itself is outside the warning: with 30, 29 days left warn and 30 do not. An
        // expired certificate or one on its last day warns whatever the limit.
        const int limite = parametros.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO"))->AsInteger();
        QString aviso;
        if (n < 0)
            aviso = QStringLiteral("O Certificado Digital expirou!");
        else if (n == 0)
            aviso = QStringLiteral("O Certificado Digital Vence Hoje!");
        else if (n < limite)
            aviso = QStringLiteral("Faltam ") + QString::number(n) + QStringLiteral(" Dia(s) para vencer o Certificado Digital!");
        if (!aviso.isEmpty()) {
            lblVerificaCertificado->SetCaption(aviso);
            lblDataCertificado->setStyleSheet(QStringLiteral("color: red;"));
        }
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no "
                                      "Manager eDoc!\r") +
                           MensagemErro(e),
                       ui::mtError, {ui::mbOK});
    }
}

// FS-DA is known by position because its text may carry the disabled suffix. The contingency
// service is known by text because position 2 holds whichever service carregarModosNFe found.
void TF_eDoc::retornaFormaEmissaoNFe(TFormaEmissao& forma) const
{
    const QString texto = comboModo->Text();
    if (comboModo->ItemIndex() == 1)
        forma = {5, QStringLiteral("FS-DA"), {}};
    else if (texto == QLatin1String("SVC-AN"))
        forma = {6, QStringLiteral("SVC-AN"), {}};
    else if (texto == QLatin1String("SVC-RS"))
        forma = {7, QStringLiteral("SVC-RS"), {}};
    else if (texto == QLatin1String("EPEC"))
        forma = {4, QStringLiteral("EPEC"), {}};
    else
        forma = {1, QStringLiteral("Normal"), {}};
}

void TF_eDoc::retornaFormaEmissaoCTe(TFormaEmissao& forma) const
{
    // Positions follow the fixed list of carregarModosCTe; position 0 and no selection (-1) both
    // end in Normal.
    switch (comboModo->ItemIndex()) {
    case 1:
        forma = {5, QStringLiteral("FS-DA"), {}};
        break;
    case 2:
        forma = {7, QStringLiteral("SVC-RS"), {}};
        break;
    case 3:
        forma = {8, QStringLiteral("SVC-SP"), {}};
        break;
    default:
        forma = {1, QStringLiteral("Normal"), {}};
    }
}

void TF_eDoc::retornaFormaEmissaoMDFe(TFormaEmissao& forma) const
{
    if (comboModo->ItemIndex() == 1)
        forma = {2, QStringLiteral("CONTINGENCIA"), {}};
    else
        forma = {1, QStringLiteral("NORMAL"), {}};
}

void TF_eDoc::carregarModosNFe()
{
    const QVariant empresa = empresaAtual();
    QString svc = QStringLiteral("SVC-RS");
    db::Query& parametros = *Manager->Q_Parametros;
    try {
        // Closed first so that the new company is bound and read afresh; the query stays open on
        // that row for later readers.
        parametros.Close();
        parametros.ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa;
        parametros.Open();
        if (!parametros.IsEmpty())
            svc = parametros.FieldByName(QStringLiteral("SVC"))->AsString();
    } catch (const std::exception&) {
        // Without the company's row the contingency service stays the national default.
    }
    comboModo->clear();
    comboModo->SetItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), svc, QStringLiteral("EPEC")});
    // Must be set before the call below, because desabilitarItemModo does nothing while this flag
    // is true.
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresa);
    if (!vPermiteContigenciaFSDA)
        desabilitarItemModo(comboModo, 1, true);
}

void TF_eDoc::carregarModosCTe()
{
    comboModo->clear();
    comboModo->SetItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"),
                         QStringLiteral("SVC-SP")});
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresaAtual());
    if (!vPermiteContigenciaFSDA)
        desabilitarItemModo(comboModo, 1, true);
}

void TF_eDoc::carregarModosMDFe()
{
    comboModo->clear();
    comboModo->SetItems({QStringLiteral("Normal"), QStringLiteral("Contingência")});
}

// Marks an item as refused without removing it, so the positions of the others hold. It only
// disables: passing false changes nothing.
void TF_eDoc::desabilitarItemModo(ui::ComboBox* combo, int index, bool disable)
{
    if (!combo || vPermiteContigenciaFSDA || !disable || index < 0 || index >= combo->count())
        return;
    // An item already marked is left alone, or a second call would append the suffix twice.
    if (combo->itemData(index).toInt() == kItemMarcado)
        return;
    // The item being disabled is the current one, so no index is left worth returning to.
    if (combo->ItemIndex() == index)
        combo->Tag = -1;
    combo->setItemData(index, kItemMarcado);
    combo->setItemText(index, combo->itemText(index) + kDesabilitado);
    combo->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
}

// Undoes the choice of a marked item. With Tag at 2, picking the disabled item 1 puts the combo
// back on 2; picking 3 is accepted and becomes the new Tag.
void TF_eDoc::comboModoChange()
{
    if (vPermiteContigenciaFSDA)
        return;
    const int indice = comboModo->ItemIndex();
    if (indice >= 0 && comboModo->itemData(indice).toInt() == kItemMarcado)
        // With no index kept the combo goes back to "Normal" rather than to no mode at all.
        comboModo->SetItemIndex(comboModo->Tag >= 0 ? comboModo->Tag : 0);
    else
        comboModo->Tag = indice;
}

bool TF_eDoc::permiteContingenciaFSDA(const QVariant& codigoEmpresa)
{
    // MAX without GROUP BY gives one row even for a company with no settings, and the outer NVL
    // turns its null into 1. FS-DA is thus permitted unless a setting says otherwise.
    db::Query q;
    q.SQL = QStringLiteral("SELECT NVL(MAX(NVL(P.PERMITE_CONTIGENCIA_FSDA, 1)), 1) AS PERMITE FROM TARVO_VEN.PARAMETROS P "
                           "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = codigoEmpresa;
    q.Open();
    return q.FieldByName(QStringLiteral("PERMITE"))->AsInteger() == 1;
}

void TF_eDoc::carregarMotivosContingencia(const QString& texto)
{
    ComboBoxMotivoContingencia->clear();
    // Blank parts are dropped: "A; ;B" gives the two items A and B.
    for (const QString& parte : texto.split(QLatin1Char(';'))) {
        const QString motivo = parte.trimmed();
        if (!motivo.isEmpty())
            ComboBoxMotivoContingencia->addItem(motivo);
    }
    // Leaves no reason selected, so the user has to pick one.
    ComboBoxMotivoContingencia->SetItemIndex(-1);
}
