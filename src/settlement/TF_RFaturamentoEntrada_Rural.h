#pragma once
// The data of the rural promissory note's second model: one payable title with its company, its
// supplier and bank, and the invoice's titles that the purchase contract lists.
#include <QString>

struct TituloNotaRural
{
    QString chave;      // SEQUENCIAL_TITULO_PAGAR
    QString vencimento; // dd/MM/yyyy
    QString vencimentoExtenso;
    double valor = 0;
    QString valorExtenso;
    QString emissao; // "15 de Dezembro de 2026"

    // Company of the title.
    QString razaoSocialEmpresa, filialEmpresa, enderecoEmpresa, inscricaoEstadualEmpresa, foneEmpresa,
        cgcEmpresa, cidadeEmpresa, ufEmpresa, cidadeUfEmpresa;

    // Supplier and the account the notes are paid into; the bank reads "NÃO INFORMADO" when unknown.
    QString razaoSocialFornecedor, rgInscricao, cpfCnpj, endereco;
    QString contaCorrenteFornecedor, codigoAgencia, descricaoBanco;

    // The invoice and the settlement behind the title.
    QString notaEntrada;
    QString notaEntradaContrato; // "1234 emitida em: 15/12/2026", one per invoice
    QString vencimentoContrato;  // "10/JAN/2027 - R$ 600,00 / ..."
    double valorVencimentos = 0; // sum of the invoice's titles
    QString valorContratoExtenso;
    qint64 cabecas = 0;
    QString cabecasExtenso, cabecasExtensoNpr;

    QString grupoEspecie; // the order's species group, filled by the window
    QString observacaoNpr;
};
