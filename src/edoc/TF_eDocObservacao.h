#pragma once
// "Observações": the free-text observation of the manager's selected documents, written to all
// of them at once. The manager opens the query of the first selected document before showing it.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

class TF_eDoc;

namespace db {
class Query;
}

namespace ui {
class DBMemo;
class Label;
} // namespace ui

class TF_eDocObservacao : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_eDocObservacao(TF_eDoc* manager);

    ui::Label* Label1;
    ui::DBMemo* DBMemoObservacao;

    void FormShow() override;
    void B_GravaClick() override;
    // Writes the memo by the kind of the query's row: "ns" outgoing notes, "ne" entry notes,
    // "ct" CT-e.
    void gravaObservacoes();
    void gravarObservacaoSaida(db::Query& Q_Notas);
    void gravarObservacaoEntrada(db::Query& Q_Notas);
    void gravarObservacaoCTe(db::Query& Q_Notas);
    void gravarObservacaoMDFe(db::Query& Q_Notas);

private:
    // One statement per selected document, all in one unit of work; asks first for several.
    void gravaNotas(db::Query& Q_Notas, const QString& sql, const QString& pergunta = {},
                    const QString& campoId = QStringLiteral("ID_NOTA_FISCAL"));
    TF_eDoc* m_manager;
};

extern QPointer<TF_eDocObservacao> F_eDocObservacao;
