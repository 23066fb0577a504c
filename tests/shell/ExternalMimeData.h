#pragma once

#include <QMimeData>

// A URL list kept as the very bytes given, as a drag between two programs carries it.
// (QMimeData::setData would parse the list into QUrls and so rewrite it.)
class ExternalMimeData : public QMimeData
{
public:
    explicit ExternalMimeData(const QByteArray &uriList)
        : m_uriList(uriList)
    {
    }

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString &mimeType) const override { return mimeType == QLatin1String("text/uri-list"); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        return hasFormat(mimeType) ? QVariant(m_uriList) : QVariant();
    }

private:
    QByteArray m_uriList;
};
