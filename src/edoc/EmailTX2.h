#pragma once
// The recipients' e-mail lines of the documents' TX2 texts: the document server e-mails each
// authorised document to the addresses its text names.
#include "edoc/NFeTX2.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace edoc {

// The billing ("FA") addresses of an NF-e's or NFS-e's recipient and of its carrier, each list
// joined with ",", and the document's number.
struct EmailsNota
{
    QString destinatarios;
    QString numero;
    QString transportadora;
};
EmailsNota buscaEmailsNota(double idNota);
// The billing ("FA") addresses of one entity, in the order they were registered; blank ones left out.
QStringList emailsFaturamento(const QVariant& idEntidade);
// The billing addresses, once each, of the addressees of a manifest's CT-e, NF-e and other documents
// and of its issuer.
QStringList emailsManifesto(double idMdfe);

// The statement of the addresses, compiled once for the notes of a lot.
struct ConsultasEmailNFe
{
    ConsultasEmailNFe();
    db::Query emails;
};
void escreverEmailsNFe(QStringList& texto, ConsultasEmailNFe& c, double idNota);

// The lines of an NF-e and of an NFS-e (addresses joined with ";"): the recipients (the carrier
// copied, or alone when the recipient has none), the subject and the text; nothing when neither
// has an address.
void incluiEmailTx2NFe(QStringList& texto, double idNota);
void incluiEmailTx2NFSe(QStringList& texto, double idNota);
// The line of a CT-e: the addresses of the party that pays the freight; a party without a billing
// address is logged in red. The line goes also when it names nobody.
void incluiEmailTx2CTe(QStringList& texto, double idCte, const LogNFe& log);

} // namespace edoc
