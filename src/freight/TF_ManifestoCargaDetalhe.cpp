/*
 * Edits one cargo manifest together with the invoices it carries. The edits reach the manifest row
 * through DS_Manifesto, which gets MainTable when the window is shown, while the invoice grid runs
 * on its own query that AbreItens reopens after a change. A freight bill number leads through
 * ProcuraFrete to the bill's invoice list, kept in notas, and SpeedButton2Click turns that list
 * into item rows. The manifest is saved before items are inserted, because they refer to its key,
 * and closing the window refreshes the browse list.
 */
#include "freight/TF_ManifestoCargaDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "freight/TF_ManifestoCarga.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

QPointer<TF_ManifestoCargaDetalhe> F_ManifestoCargaDetalhe;

// All or nothing: one bad part discards the numbers already read. "12, 15,20" gives 12, 15 and 20,
// but "12,,20" or a trailing comma gives an empty list, because split keeps the empty part.
QList<qint64> NumerosDasNotas(const QString& notas)
{
    // At most fifteen digits, so toLongLong below cannot overflow a qint64.
    static const QRegularExpression inteiro(QStringLiteral("^\\d{1,15}$"));
    QList<qint64> numeros;
    for (const QString& parte : notas.split(QLatin1Char(','))) {
        const QString n = parte.trimmed();
        if (!inteiro.match(n).hasMatch())
            return {};
        numeros << n.toLongLong();
    }
    return numeros;
}

// DS_Manifesto has no dataset yet, so the edits built here stay unbound until FormShow attaches
// MainTable.
TF_ManifestoCargaDetalhe::TF_ManifestoCargaDetalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_ManifestoCargaDetalhe"));
    SetCaption(QStringLiteral("Manifesto Carga Detalhe"));
    resize(600, 440);
    DS_Manifesto = new db::DataSource(this);
    DS_Manifesto->setObjectName(QStringLiteral("DS_Manifesto"));

    auto rotulo = [this](const char* nome, const char* texto, int x, int y) {
        auto* l = new ui::Label(this, QString::fromLatin1(nome), QString::fromUtf8(texto));
        l->SetBounds(x, y, 140, 15);
        return l;
    };
    Label1 = rotulo("Label1", "Número Manifesto", 8, 48);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_Manifesto, QStringLiteral("NUMERO_MANIFESTO"));
    DBEdit1->SetBounds(8, 64, 110, 21);
    Label2 = rotulo("Label2", "Data Emissão", 128, 48);
    DBDateEdit1 = new ui::DBDateEdit(this, QStringLiteral("DBDateEdit1"), DS_Manifesto, QStringLiteral("DATA_EMISSAO"));
    DBDateEdit1->SetBounds(128, 64, 100, 21);
    Label4 = rotulo("Label4", "Frete CTRC", 238, 48);
    DBNumEdit2 = new ui::DBEdit(this, QStringLiteral("DBNumEdit2"), DS_Manifesto, QStringLiteral("NUMERO_CTRC"));
    DBNumEdit2->SetBounds(238, 64, 100, 21);
    // Leaving the field looks the bill up, so that ID_FRETE_CTRC and notas follow the typed
    // number.
    DBNumEdit2->OnExit = [this] { DBNumEdit2Exit(); };
    DBNumEdit2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            SpeedButton1Click();
        }
    };
    SpeedButton1 = new ui::SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa o frete"));
    SpeedButton1->SetBounds(340, 63, 24, 23);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2 = new ui::SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Notas (F8)"),
                                       QStringLiteral("Adiciona as notas fiscais do frete"));
    SpeedButton2->SetBounds(370, 63, 90, 23);
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    Label3 = rotulo("Label3", "Observação", 8, 92);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"), DS_Manifesto, QStringLiteral("OBSERVACAO"));
    DBMemo1->SetBounds(8, 108, 584, 60);
    // Only the letters a to z: the statements upper-case the rest as the database does.
    DBMemo1->OnKeyPress = [](QChar& key) {
        if (key >= QLatin1Char('a') && key <= QLatin1Char('z'))
            key = key.toUpper();
    };

    // The left joins keep an item in the grid even when its invoice or customer row is not found,
    // so it can still be deleted.
    Q_ManifestoCargaItem = CriaConsulta(this, QStringLiteral("Q_ManifestoCargaItem"), QStringLiteral(R"(SELECT I.ID_ITEM_MANIFESTO_CARGA,
       I.SEQUENCIAL_NOTA_SAIDA, I.VALOR_NOTA, I.ID_MANIFESTO_CARGA, N.NOTA_SAIDA, C.RAZAO_SOCIAL
  FROM TARVO_PEC.ITEM_MANIFESTO_CARGA I
  LEFT JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
 WHERE I.ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA
 ORDER BY N.NOTA_SAIDA, I.ID_ITEM_MANIFESTO_CARGA)"));
    Q_ManifestoCargaItem->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_NOTA"))->DisplayFormat = QStringLiteral(",0.00");
    };
    DS_ManifestoCargaItem = new db::DataSource(this);
    DS_ManifestoCargaItem->SetDataSet(Q_ManifestoCargaItem);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_ManifestoCargaItem);
    DBGrid1->SetBounds(8, 176, 584, 220);
    DBGrid1->AddColumn(QStringLiteral("NOTA_SAIDA"), QStringLiteral("Nota Fiscal"), 90);
    DBGrid1->AddColumn(QStringLiteral("VALOR_NOTA"), QStringLiteral("Valor Total"), 100);
    DBGrid1->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Cliente"), 360);
    // Rows change only through SpeedButton2 and b_Exclui, which write to the database and reopen
    // the query.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    b_Exclui = new ui::SpeedButton(this, QStringLiteral("b_Exclui"), QStringLiteral("&Exclui"),
                                   QStringLiteral("Exclui Registro"));
    b_Exclui->SetBounds(8, 404, 80, 25);
    b_Exclui->OnClick = [this] { b_ExcluiClick(); };
    FirstTabField = DBEdit1;
}

void TF_ManifestoCargaDetalhe::FormShow()
{
    // The edits need their dataset before the base class runs its own show step.
    DS_Manifesto->SetDataSet(MainTable);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    if (!MainTable)
        return;
    // Proposes the highest number plus one, counted over the manifests of every company: 42 after
    // 41, or 1 on an empty table. Nothing reserves it, so another user can save it first; Grava
    // compares the two afterwards.
    if (MainTable->State() == db::DataSetState::Insert)
        MainTable->FieldByName(QStringLiteral("NUMERO_MANIFESTO"))->Value = ConsultaComParametros(
            QStringLiteral("SELECT NVL(MAX(NUMERO_MANIFESTO), 0) + 1 FROM TARVO_PEC.MANIFESTO_CARGA"))->Fields(0)->Value();
    AbreItens();
    // Only a generated manifest (or a new one) takes or gives up invoices.
    const bool gerado = MainTable->State() == db::DataSetState::Insert ||
                        MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("G");
    // Both conditions must hold: a printed or cancelled manifest keeps its invoices, and so does
    // one opened with NO_Update.
    for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2, b_Exclui})
        b->SetEnabled(gerado && !NO_Update);
    db::Field* data = MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"));
    // Only a missing date is filled in, with today at midnight; a stored date is kept.
    if (data->IsNull())
        data->Value = QDateTime(QDate::currentDate(), QTime(0, 0));
}

// The item query does not follow MainTable by itself. The key is copied into the parameter at this
// moment, so call this again after the items or the current manifest change.
void TF_ManifestoCargaDetalhe::AbreItens()
{
    Q_ManifestoCargaItem->Close();
    Q_ManifestoCargaItem->ParamByName(QStringLiteral("ID_MANIFESTO_CARGA"))->Value =
        MainTable->FieldByName(QStringLiteral("ID_MANIFESTO_CARGA"))->Value();
    Q_ManifestoCargaItem->Open();
}

void TF_ManifestoCargaDetalhe::FormClose(ui::CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    // The base class can refuse the close by leaving caNone; the window then stays open and the
    // list is not refreshed.
    if (Action == ui::CloseAction::caNone)
        return;
    // The QPointer turns null when the browse window is destroyed, so this window can outlive it.
    if (F_ManifestoCarga)
        F_ManifestoCarga->Atualizar();
}

void TF_ManifestoCargaDetalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TF_DetailGrid2::FormKeyDown(key, shift);
    // The base class sees the key first; if it has zeroed it, F8 does nothing here.
    if (key == Qt::Key_F8) {
        key = 0;
        SpeedButton2Click();
    }
}

// Saves through the base class, then reads the row back to learn whether it was stored under
// another number than the one on screen.
void TF_ManifestoCargaDetalhe::Grava()
{
    db::Query& q = *MainTable;
    // Number and key are taken before the save: the first to compare with what was stored, the
    // second to find the row again.
    const QVariant proposto = q.FieldByName(QStringLiteral("NUMERO_MANIFESTO"))->Value();
    const QVariant chave = q.FieldByName(QStringLiteral("ID_MANIFESTO_CARGA"))->Value();
    TF_DetailGrid2::Grava();
    // Someone saved the proposed number meanwhile: the stored one is shown and kept.
    auto gravado = ConsultaComParametros(
        QStringLiteral("SELECT NUMERO_MANIFESTO FROM TARVO_PEC.MANIFESTO_CARGA WHERE ID_MANIFESTO_CARGA = :ID"),
        {{QStringLiteral("ID"), chave}});
    // The same number may come back as another variant type, so a numeric comparison follows the
    // direct one. With 42 proposed and 42 stored the method ends here; with 43 stored the record
    // is refreshed and the user is told.
    if (gravado->IsEmpty() || gravado->Fields(0)->Value() == proposto ||
        gravado->Fields(0)->AsFloat() == proposto.toDouble())
        return;
    q.RefreshRecord(*gravado);
    ui::MessageDlg(QStringLiteral("O número %1 já foi utilizado por outro manifesto: este foi gravado com o número %2.")
                       .arg(proposto.toString(), gravado->Fields(0)->AsString()),
                   ui::mtInformation, {ui::mbOK});
}

// Overwrites both notas and ID_FRETE_CTRC on each call. When no bill is found the list becomes
// empty and the key 0, so nothing of an earlier bill remains.
void TF_ManifestoCargaDetalhe::ProcuraFrete()
{
    db::Query& q = *MainTable;
    QVariant empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    // A manifest that has no company yet borrows the one chosen in the browse window's filter.
    if ((empresa.isNull() || !empresa.isValid()) && F_ManifestoCarga)
        empresa = F_ManifestoCarga->DBLookupComboBox1->KeyValue();
    // Several companies may use the same bill number. If 500 exists in companies 2 and 3 and the
    // manifest belongs to 3, the CASE ranks company 3 first; for a manifest of company 7, or with
    // no company at all, the lowest code wins, here 2.
    auto frete = ConsultaComParametros(QStringLiteral(R"(SELECT F.NOTAS_MANIFESTO, F.ID_FRETE_CTRC
  FROM TARVO_PEC.FRETE_CTRC F
 WHERE F.NUMERO_CTRC = :NUMERO AND TARVO.PERMISSAO_EMPRESA(F.CODIGO_EMPRESA) = 1
 ORDER BY CASE WHEN F.CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END, F.CODIGO_EMPRESA, F.ID_FRETE_CTRC
 FETCH FIRST 1 ROWS ONLY)"),
                                       {{QStringLiteral("NUMERO"), q.FieldByName(QStringLiteral("NUMERO_CTRC"))->Value()},
                                        {QStringLiteral("EMPRESA"), empresa}});
    notas = frete->IsEmpty() ? QString() : frete->Fields(0)->AsString();
    // The assignment below needs an editing state; a record already in Insert or Edit is left as
    // it is.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    q.FieldByName(QStringLiteral("ID_FRETE_CTRC"))->Value = frete->IsEmpty() ? QVariant(0) : frete->Fields(1)->Value();
}

void TF_ManifestoCargaDetalhe::DBNumEdit2Exit()
{
    ProcuraFrete();
}

void TF_ManifestoCargaDetalhe::SpeedButton1Click()
{
    const QVariant numero = F_PesquisaGlobal2->Open(QStringLiteral(R"(SELECT F.ID_FRETE_CTRC "Chave", F.NUMERO_CTRC "Número",
       F.DATA_EMISSAO "Data Emissão", R.NOME "Remetente", D.NOME "Destinatário", F.PESO_FRETE "Peso Frete",
       F.VALOR_TOTAL "Valor Total", CASE WHEN F.QUEMPAGA = 0 THEN 'Pago' ELSE 'A Pagar' END "Situção"
  FROM TARVO_PEC.FRETE_CTRC F
  LEFT JOIN TARVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE
  LEFT JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO
 WHERE TARVO.PERMISSAO_EMPRESA(F.CODIGO_EMPRESA) = 1
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY F.DATA_EMISSAO DESC, F.NUMERO_CTRC DESC)"),
                                                    2, 2, 3, pgWordSearch);
    // A null answer means nothing was picked, and the record stays untouched.
    if (numero.isNull() || !numero.isValid())
        return;
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    // Only this field is filled here; ID_FRETE_CTRC and notas change when ProcuraFrete next runs,
    // on leaving the field or from SpeedButton2Click.
    MainTable->FieldByName(QStringLiteral("NUMERO_CTRC"))->Value = numero;
}

void TF_ManifestoCargaDetalhe::SpeedButton2Click()
{
    // Saving comes first because the items inserted below refer to the manifest's key, which must
    // already be stored. The record then returns to Edit, as the window stays open.
    Grava();
    MainTable->Edit();
    // Looked up again, since notas may be empty or belong to a bill entered earlier.
    ProcuraFrete();
    if (notas.trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhuma Nota Fiscal Encontrada para o Frete Informado!"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }
    const QList<qint64> numeros = NumerosDasNotas(notas);
    // An empty list, which is also what one unreadable part gives, must not get through: it would
    // build "IN ()", which is not valid SQL.
    if (MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("G") && !numeros.isEmpty()) {
        // Each number bound by itself; invoices already on the manifest are not added again.
        QStringList marcas;
        QVariantMap valores{{QStringLiteral("MANIFESTO"), MainTable->FieldByName(QStringLiteral("ID_MANIFESTO_CARGA"))->Value()}};
        // For "12, 15" this builds ":N0, :N1" with N0 = 12 and N1 = 15. A number written twice
        // does no harm, as IN still returns the invoice once.
        for (int i = 0; i < numeros.size(); ++i) {
            marcas << QStringLiteral(":N%1").arg(i);
            valores.insert(QStringLiteral("N%1").arg(i), numeros[i]);
        }
        auto achadas = ConsultaComParametros(QStringLiteral(R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL, C.RAZAO_SOCIAL
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
 WHERE N.NOTA_SAIDA IN (%1)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_MANIFESTO_CARGA I
                    WHERE I.ID_MANIFESTO_CARGA = :MANIFESTO AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)
 ORDER BY N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA)")
                                                 .arg(marcas.join(QStringLiteral(", "))),
                                             valores);
        // The inserts run as one unit of work on the manifest's database. VALOR_NOTA takes the
        // invoice total of this moment, so a later change to the invoice does not reach the item.
        UnidadeDeTrabalho(db::Database::Get(MainTable->DatabaseName), [&] {
            for (achadas->First(); !achadas->Eof(); achadas->Next())
                ExecutaComParametros(QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_MANIFESTO_CARGA (ID_ITEM_MANIFESTO_CARGA,
  SEQUENCIAL_NOTA_SAIDA, VALOR_NOTA, ID_MANIFESTO_CARGA)
VALUES (TARVO_PEC.SQ_ITEM_MANIFESTO_CARGA.NEXTVAL, :NOTA, :VALOR, :MANIFESTO))"),
                                     {{QStringLiteral("NOTA"), achadas->Fields(0)->Value()},
                                      {QStringLiteral("VALOR"), achadas->Fields(2)->Value()},
                                      {QStringLiteral("MANIFESTO"), valores.value(QStringLiteral("MANIFESTO"))}});
        });
    }
    AbreItens();
}

void TF_ManifestoCargaDetalhe::b_ExcluiClick()
{
    // The enabled test applies the rule set in FormShow to calls that do not come from the button
    // too.
    if (!b_Exclui->Enabled() || !Q_ManifestoCargaItem->Active() || Q_ManifestoCargaItem->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, {ui::mbYes, ui::mbNo}) !=
        ui::mrYes)
        return;
    // Removes only the link to the manifest; the invoice itself stays. It goes straight to the
    // database, apart from pending edits in MainTable.
    ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_PEC.ITEM_MANIFESTO_CARGA WHERE ID_ITEM_MANIFESTO_CARGA = :ID"),
                         {{QStringLiteral("ID"), Q_ManifestoCargaItem->FieldByName(
                                                     QStringLiteral("ID_ITEM_MANIFESTO_CARGA"))->Value()}});
    AbreItens();
}
