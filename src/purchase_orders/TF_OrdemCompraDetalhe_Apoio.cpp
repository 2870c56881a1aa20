/*
 * Runs the small database, message and field steps that the order window's handlers are built
 * from. Reads go through abre, which primeiroValor reduces to one value, while executa sends
 * statements that return no rows; each uses a query that lives only for that call or as long as
 * the caller keeps it. Values reach the order row through atribui and limpa, which compare before
 * they write, or through gravaEscolha for a search result. No state is kept here: everything comes
 * in as arguments.
 */
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ordem_compra_detalhe {

// The query comes back closed and without parameter values; the caller sets them and opens it.
db::Query* novaConsulta(ui::Form* dono, const char* nome, const QString& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = sql;
    dono->AddComponent(q, ui::ComponentKind::Query);
    return q;
}

// The caller owns the open query. Field pointers taken from it must not outlive it, so keep the
// returned pointer in a local while reading columns.
std::unique_ptr<db::Query> abre(const QString& sql, const QVariantMap& params)
{
    auto q = std::make_unique<db::Query>();
    q->SQL = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key())->Value = it.value();
    q->Open();
    return q;
}

QVariant primeiroValor(const QString& sql, const QVariantMap& params)
{
    auto q = abre(sql, params);
    // No row and a first column that is null give the same null result, so select a constant when
    // only existence matters.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

void executa(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    q.SQL = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.ExecSQL();
}

void reabre(db::Query* q, const QString& param, const QVariant& valor)
{
    q->Close();
    q->ParamByName(param)->Value = valor;
    q->Open();
}

void gravaJa(db::Query& q)
{
    // On failure the cached changes are dropped before the exception goes on, so the list does not
    // keep showing rows that were not written.
    try {
        q.ApplyUpdates();
    } catch (...) {
        q.CancelUpdates();
        throw;
    }
    q.CommitUpdates();
}

void numaUnidade(const std::function<void()>& escreve)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), escreve);
}

bool editandoOuInserindo(const db::Query* q)
{
    return q && q->Active() &&
           (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

QVariant valorDe(const db::Query* q, const QString& nomes)
{
    if (!q || !q->Active())
        return {};
    // The first name the dataset has decides, even when its value is null; later names are tried
    // only when the column itself is absent.
    for (const QString& nome : nomes.split(QLatin1Char('|')))
        if (db::Field* f = q->FindField(nome))
            return f->Value();
    return {};
}

QString ordemSql()
{
    return QStringLiteral("Número Ordem Compra|ID_ORDEM_COMPRA_GADO");
}

} // namespace ordem_compra_detalhe

namespace ordem_compra_detalhe {

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

void erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
}

void informacao(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtInformation, {ui::mbOK});
}

void atencao(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
}

void recusaCampo()
{
    // Nothing after a call to this runs, so callers finish clearing fields and refreshing the
    // screen first.
    throw platform::Abort();
}

void corEdicao(QWidget* campo, bool editavel)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, editavel ? QColor(Qt::white) : QColor(240, 240, 240));
    campo->setPalette(p);
}

QString sqlPropriedadesLivres(const QVariant& idEntidade)
{
    // The entity id comes from the order row, never from typing; as a number it cannot
    // change the statement.
    return QStringLiteral(
               " SELECT A.id_propriedade_rural \"Propriedade Rural\",         A.descricao "
               "\"Descrição\",         A.cep \"Cep\",         A.endereco||' '||A.numero "
               "\"Endereço\",         A.telefone \"Telefone\"    FROM tarvo_pec.propriedade_rural A "
               "  WHERE A.id_entidade = ") +
           QString::number(idEntidade.toLongLong()) + QStringLiteral(R"(
    AND NOT EXISTS (SELECT 1
                      FROM tarvo_pec.historico_bloqueio_propriedade h
                     WHERE h.id_propriedade_rural = A.id_propriedade_rural
                       AND h.tipo = 'B'
                       AND h.data = (SELECT MAX(h2.data)
                                       FROM tarvo_pec.historico_bloqueio_propriedade h2
                                      WHERE h2.id_propriedade_rural = A.id_propriedade_rural)))");
}

} // namespace ordem_compra_detalhe

namespace ordem_compra_detalhe {

QString sqlEntidadesDoTipo(bool pecuarista, const QVariant& idTipo)
{
    return QStringLiteral(" Select /*PRG# 3362*/ distinct e.codigo_entidade \"Entidade\", e.nome \"Nome\", "
                          "e.CPF_CNPJ  from tarvo_ven.v_entidade e, tarvo_ven.relacionamento_entidade r") +
           (pecuarista ? QStringLiteral(", tarvo_pec.pecuarista p  where e.id_entidade = r.id_entidade and "
                                        "e.id_entidade = p.id_entidade and r.id_tipo_entidade = ")
                       : QStringLiteral("  where e.id_entidade = r.id_entidade and r.id_tipo_entidade = ")) +
           QString::number(idTipo.toLongLong());
}

bool vazioOuZero(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0;
}

namespace {

bool nulo(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (nulo(a) || nulo(b))
        return nulo(a) == nulo(b);
    const bool textoA = a.typeId() == QMetaType::QString;
    const bool textoB = b.typeId() == QMetaType::QString;
    bool okA = false;
    bool okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (!textoA && !textoB && okA && okB)
        return da == db;
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

} // namespace

void atribui(db::Field* campo, const QVariant& valor)
{
    if (!mesmoValor(campo->Value(), valor))
        campo->Value = valor;
}

void limpa(db::Field* campo)
{
    if (!campo->IsNull())
        campo->Clear();
}

// An unknown code gives 0, not null, so callers test the id against 0.
QVariant idDaEntidade(db::Query* entidade)
{
    return entidade->IsEmpty() ? QVariant(0) : entidade->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
}

void gravaEscolha(ui::DBEdit* campo, db::Field* destino, const QVariant& valor)
{
    destino->Value = valor;
    // The text is read back from the field after the write, so the edit shows the value as the
    // field formats it.
    campo->SetText(destino->Text());
}

void f3Pesquisa(ui::DBEdit* campo, ui::SpeedButton* botao, bool soHabilitado)
{
    TeclaPesquisa(campo, botao, soHabilitado);
}

} // namespace ordem_compra_detalhe
