#pragma once

#include <QString>

#include <optional>

// What an address points at.
enum class LinkType { file, url, unknown };

std::optional<LinkType> linkTypeFromText(const QString &text);
QString linkTypeText(LinkType type);
