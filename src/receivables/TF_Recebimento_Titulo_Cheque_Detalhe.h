#pragma once
// The cheque detail of a write-off by post-dated cheque: one cheque of the receipt window's
// cheque list, typed or read from its CMC-7 line by a serial reader (or a reader that types the
// line into the bar-code field). A new cheque takes the client and cost head of the current
// staged title and, when it is the first, the staged total.
#include "framework/TF_DetailGrid2.h"
#include "platform/sys/SerialPort.h"

#include <QPointer>

class TF_Recebimento_Titulo_Cheque;

namespace sys {
class SerialPort;
} // namespace sys

namespace ui {
class DBDateEdit;
class DBEdit;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo_Cheque_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(QWidget* owner = nullptr);
    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

    ui::Label* Label_Banco;
    ui::DBEdit* DBEdit1; // CODIGO_BANCO
    ui::SpeedButton* b_banco;
    ui::DBText* DBText_Banco; // BANCO
    ui::Label* Label_Agencia;
    ui::DBEdit* DBEdit2; // CODIGO_AGENCIA
    ui::Label* Label_Conta;
    ui::DBEdit* DBEdit3; // NUMERO_CONTA
    ui::Label* Label_Cheque;
    ui::DBEdit* DBEdit4; // NUMERO_CHEQUE
    ui::Label* Label_Cliente;
    ui::DBText* DBText_Cliente; // CODIGO_CLIENTE
    ui::Label* Label_NomeCliente;
    ui::Label* Label_Empenho;            // "Empenho" or "Conta Contábil"
    ui::DBText* DBText_Empenho;          // CODIGO_EMPENHO
    ui::DBText* DBText_DescricaoEmpenho; // EMPENHO
    ui::Label* Label_Portador;
    ui::DBEdit* DBEdit5; // PORTADOR
    ui::Label* Label_Especie;
    ui::DBEdit* DBEdit6; // CODIGO_ESPECIE
    ui::SpeedButton* B_Especie;
    ui::DBText* DBText_Especie; // DESCRICAO_ESPECIE
    ui::Label* Label_CodigoBarra;
    ui::DBEdit* DBEdit7; // CODIGO_BARRA
    ui::SpeedButton* B_CodigoBarra;
    ui::Label* Label_VencimentoOriginal;
    ui::DBDateEdit* DBDateEdit1; // VENCIMENTO_ORIGINAL
    ui::Label* Label_Vencimento;
    ui::DBDateEdit* DBDateEdit2; // VENCIMENTO
    ui::Label* Label_Valor;
    ui::DBEdit* DBEdit8;      // VALOR
    ui::SpeedButton* B_Porta; // "Configurar"
    ui::Label* ComLed1;       // the reader's light
    sys::SerialPort* ComPort1;

    // A new cheque proposes the staged total (set by "Adiciona" when the list has no cheque).
    bool mostra_valor = false;
    QString Tipo_Leitor;

    void FormShow() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void Grava() override;

    void DBEdit1Exit();
    void b_bancoClick();
    void B_EspecieClick();
    void DBEdit6Exit();
    void DBEdit7Exit();
    void B_CodigoBarraClick();
    void DBDateEdit1Exit();
    void DBDateEdit2Exit();
    void ConfiguraLeitor();
    void B_PortaClick();
    // A packet of the reader; dropped unless this window is the active one.
    void ComDataPacket1Packet(const QString& pacote);

private:
    TF_Recebimento_Titulo_Cheque* Cheque() const;
    db::Query* Linha() const;
    bool Inserindo() const;
    // The reader's line into the cheque's fields.
    void LeLinha(const QString& pacote);
    // A line of other than 30 characters is refused while the cheque is new.
    void VerificaCodigoBarra();
    // A date before today is refused.
    void VerificaVencimento(ui::DBDateEdit* campo);
    void MostraLuz(bool aceso);
    void AbrePorta();
    // The locks of the fields the reader fills.
    void TravaCamposLeitor(bool leitor);

    int utiliza_leitor_cheque = 0;
};

extern QPointer<TF_Recebimento_Titulo_Cheque_Detalhe> F_Recebimento_Titulo_Cheque_Detalhe;
