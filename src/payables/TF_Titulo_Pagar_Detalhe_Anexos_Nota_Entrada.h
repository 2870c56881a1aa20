#pragma once
// "Titulo Pagar Detalhe Anexos Nota Entrada": read-only list of the files of an entry invoice
// together with those of every payable title of that invoice; clicking a file name opens it.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
}

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* owner = nullptr);

    db::Query* Q_NotaEntradaAnexos;
    db::DataSource* DS_NotaEntradaAnexos;
    ui::DbGrid* cxGridAnexos;

    // Opens the current row's file: an invoice's own (TIPO "N") or a title's.
    void AbreArquivo();

    // Lists the invoice's files: with none a warning stands in for the window, otherwise it is
    // shown modally. The window is made for this use and released after it.
    static void Mostra(const QVariant& sequencialNotaEntrada);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada> F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada;
