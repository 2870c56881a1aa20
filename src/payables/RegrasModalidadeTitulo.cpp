#include "payables/RegrasModalidadeTitulo.h"

#include "framework/DigitosVerificadores.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDate>
#include <initializer_list>

namespace modalidade {

namespace {

const QString kFavorVerificar = QStringLiteral("\r\nFavor Verificar!");

class Linha
{
public:
    explicit Linha(db::Query& q) : m_q(q) {}
    db::Field* operator()(const char* coluna) const { return m_q.FieldByName(QLatin1String(coluna)); }
    QString texto(const char* coluna) const { return (*this)(coluna)->AsString().trimmed(); }
    bool vazio(const char* coluna) const { return texto(coluna).isEmpty(); }
    // A slip date left empty or at the day zero of the database.
    bool dataVazia(const char* coluna) const
    {
        db::Field* f = (*this)(coluna);
        return f->IsNull() || f->AsFloat() == 0;
    }

private:
    db::Query& m_q;
};

bool entre(int m, std::initializer_list<std::pair<int, int>> faixas)
{
    for (const auto& [de, ate] : faixas)
        if (m >= de && m <= ate)
            return true;
    return false;
}

std::optional<Recusa> documentoFavorecido(const Linha& l, const AjustesDaGravacao& a)
{
    if (!a.validarCnpjCpf || (l.vazio("RAZAO_SOCIAL_FAVORECIDO") && l.vazio("CNPJ_CPF_FAVORECIDO")))
        return std::nullopt;
    const QString documento = l.texto("CNPJ_CPF_FAVORECIDO");
    if (l.texto("TIPO_PESSOA_FAVORECIDO") == QLatin1String("J")) {
        if (documento.isEmpty() || !ValidaCNPJ(documento))
            return Recusa{QStringLiteral("CNPJ do Favorecido inválido !"), ui::mtError};
    } else if (documento.isEmpty() || !ValidaCPF(documento)) {
        return Recusa{QStringLiteral("CPF do Favorecido inválido !"), ui::mtError};
    }
    return std::nullopt;
}

void tipoContaComDoisDigitos(const Linha& l)
{
    const QString tipo = l.texto("TIPO_CONTA");
    if (tipo == QLatin1String("1") || tipo == QLatin1String("2"))
        l("TIPO_CONTA")->Value = QLatin1Char('0') + tipo;
}

// The PIX rules of a transfer (45) and of a QR code (47); Bradesco also needs the account type.
std::optional<Recusa> regrasPix(const Linha& l, int m, bool bradesco)
{
    if (m == 45) {
        if (!l.vazio("TIPO_CHAVE") && l.vazio("CHAVE_PIX"))
            return Recusa{QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."),
                          ui::mtWarning};
        if (!bradesco)
            tipoContaComDoisDigitos(l);
        const QString tipo = l.texto("TIPO_CHAVE");
        const QString chave = l.texto("CHAVE_PIX");
        if (tipo == QLatin1String("02") && !chave.contains(QLatin1Char('@')))
            return Recusa{QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."), ui::mtError};
        if (tipo == QLatin1String("03") && chave.size() != 14 && chave.size() != 11)
            return Recusa{QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."),
                          ui::mtError};
        if (bradesco)
            tipoContaComDoisDigitos(l);
        if (bradesco && (l.vazio("TIPO_CHAVE") || l.vazio("CHAVE_PIX") || l.vazio("TIPO_CONTA") || l.vazio("FINALIDADE_DOC")))
            return Recusa{QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                                         "obrigatórios para a modalidade 45.") +
                              kFavorVerificar,
                          ui::mtWarning};
        if (!bradesco && (l.vazio("TIPO_CHAVE") || l.vazio("CHAVE_PIX") || l.vazio("FINALIDADE_DOC")))
            return Recusa{QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para "
                                         "a modalidade 45.") +
                              kFavorVerificar,
                          ui::mtWarning};
    } else if (m == 47) {
        tipoContaComDoisDigitos(l);
        if (bradesco && (l.vazio("PIX_QRCODE") || l.vazio("TIPO_CONTA") || l.vazio("FINALIDADE_DOC")))
            return Recusa{QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios "
                                         "para a modalidade 47.") +
                              kFavorVerificar,
                          ui::mtWarning};
        if (!bradesco && (l.vazio("PIX_QRCODE") || l.vazio("FINALIDADE_DOC")))
            return Recusa{QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade "
                                         "47.") +
                              kFavorVerificar,
                          ui::mtWarning};
    }
    return std::nullopt;
}

std::optional<Recusa> regrasDoBanco(const Linha& l, int banco, int m, const AjustesDaGravacao& a)
{
    switch (banco) {
    case 237:
        if (auto r = regrasPix(l, m, true))
            return r;
        return documentoFavorecido(l, a);
    case 399:
        if (l.texto("FINALIDADE_DOC").toInt() == 22)
            return std::nullopt;
        return documentoFavorecido(l, a);
    case 1:
        if (entre(m, {{11, 11}, {16, 18}, {21, 24}}))
            return std::nullopt;
        return documentoFavorecido(l, a);
    case 275:
        if (entre(m, {{16, 18}, {22, 27}}))
            return std::nullopt;
        return documentoFavorecido(l, a);
    case 409:
        if (entre(m, {{5, 7}}))
            return std::nullopt;
        return documentoFavorecido(l, a);
    case 341:
        if (!entre(m, {{16, 19}, {22, 22}, {25, 25}, {27, 28}}))
            if (auto r = documentoFavorecido(l, a))
                return r;
        return regrasPix(l, m, false);
    default:
        return std::nullopt;
    }
}

// A slip's bar code and both its dates.
std::optional<Recusa> boletoCompleto(const Linha& l)
{
    if (l.vazio("CODIGO_BARRA_BOLETO"))
        return Recusa{QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."),
                      ui::mtError};
    if (l.dataVazia("DATA_VENCIMENTO_BOLETO"))
        return Recusa{QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."),
                      ui::mtError};
    if (l.dataVazia("DATA_PAGAMENTO_BOLETO"))
        return Recusa{QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."),
                      ui::mtError};
    return std::nullopt;
}

long long centavos(double valor)
{
    return qRound64(ArredondaValor(2, valor) * 100);
}

} // namespace

std::optional<Recusa> ConfereLinhaModalidade(db::Query& q, const ValoresDoTitulo& titulo, const AjustesDaGravacao& a)
{
    const Linha l(q);
    const QString forma = l.texto("MODALIDADE_PAGAMENTO");
    const int m = forma.toInt();
    const int banco = l("CODIGO_BANCO_MODALIDADE")->AsInteger;
    // 1
    if (auto r = regrasDoBanco(l, banco, m, a))
        return r;
    // 2
    if (a.escreveGrade)
        a.escreveGrade();
    // 3: a row must pay something, and the rows no more than the title.
    const double valor = l("VALOR")->AsFloat();
    if (l("VALOR")->IsNull() || centavos(valor) <= 0)
        return Recusa{QStringLiteral("Atenção! O Valor da modalidade de pagamento deve ser maior que zero."),
                      ui::mtWarning, FocoRecusa::Valor};
    if (centavos(titulo.valorLiquido) < centavos(titulo.outrasLinhas + valor))
        return Recusa{QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"), ui::mtWarning,
                      FocoRecusa::Valor};
    // 4
    const int bancoFornecedor = l("CODIGO_BANCO_FORNECEDOR")->AsInteger;
    const long long documento = centavos(l("VALOR_DOCUMENTO")->AsFloat());
    if (bancoFornecedor != 33 && documento > 0 && documento != centavos(titulo.valor) &&
        documento != centavos(titulo.valorAberto) && documento != centavos(titulo.valorAtualizado))
        return Recusa{QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha "
                                     "digitável do Boleto. Verifique!"),
                      ui::mtWarning, FocoRecusa::Modalidade};
    // 5
    if (bancoFornecedor == 237 && forma == QLatin1String("31")) {
        const QString conta = l("CONTA_CORRENTE_FORNECEDOR")->AsString();
        if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
            return Recusa{QStringLiteral("Atenção! A Conta Corrente informada(") + conta +
                              QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"),
                          ui::mtWarning};
        l("DIGITO_AGENCIA_FORNECEDOR")->Value = DigitoAgenciaContaBradesco(l.texto("CODIGO_AGENCIA_FORNECEDOR"));
        l("DIGITO_CONTA_FORNECEDOR")->Value = DigitoAgenciaContaBradesco(conta.trimmed());
    }
    // 6
    if (l("CODIGO_BANCO_MODALIDADE")->IsNull())
        return Recusa{QStringLiteral("É necessário informar o Banco! "), ui::mtError};
    // 7
    if (banco == 399) {
        if (QStringList{"01", "02", "05", "07", "34", "30"}.contains(forma) && bancoFornecedor != banco)
            return Recusa{QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"),
                          ui::mtWarning};
        if ((forma == QLatin1String("03") || forma == QLatin1String("31")) && bancoFornecedor == banco)
            return Recusa{QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos "
                                         "diferentes"),
                          ui::mtWarning};
    }
    // 8
    if (banco == 409 && QStringList{"02", "03", "04"}.contains(forma) && bancoFornecedor != 409)
        return Recusa{QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco "
                                     "409-Unibanco!."),
                      ui::mtWarning};
    // 9
    if (banco == 33 && !QStringList{"11", "30", "31"}.contains(forma))
        l("CODIGO_BARRA_BOLETO")->Clear();
    // 10
    if (banco == 237 && a.cnab240) {
        if (l("CODIGO_BANCO")->IsNull())
            l("CODIGO_BANCO")->Value = banco;
        if (forma == QLatin1String("11"))
            if (auto r = boletoCompleto(l))
                return r;
    }
    // 11
    if (banco == 756) {
        if (auto r = documentoFavorecido(l, a))
            return r;
        if (l("CODIGO_BANCO")->IsNull())
            l("CODIGO_BANCO")->Value = banco;
        if (forma == QLatin1String("11"))
            if (auto r = boletoCompleto(l))
                return r;
        if (forma != QLatin1String("16"))
            for (const char* c : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                  "ID_PARAMETRO_PAGAMENTO_INSS"})
                l(c)->Clear();
    }
    return std::nullopt;
}

} // namespace modalidade
