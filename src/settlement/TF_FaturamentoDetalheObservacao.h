#pragma once
// "Faturamento Detalhe Observações": the two remark texts of the settlement's entry invoice,
// bound to the settlement window's Q_NotaEntrada. The settlement window creates it when the
// remarks are first worked with and releases it with itself; nothing shows it.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class UpdateSql;
} // namespace db

namespace ui {
class DBMemo;
class GroupBox;
} // namespace ui

class TF_FaturamentoDetalheObservacao : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_FaturamentoDetalheObservacao(QWidget* owner = nullptr);

    db::DataSource* DS_NotaEntrada;
    ui::GroupBox* GroupBox1;
    ui::DBMemo* DBMemo1;
    ui::GroupBox* GroupBox2;
    ui::DBMemo* DBMemo2;

    void FormShow() override;
};

extern QPointer<TF_FaturamentoDetalheObservacao> F_FaturamentoDetalheObservacao;
