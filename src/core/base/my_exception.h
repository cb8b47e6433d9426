#pragma once

#include <stdexcept>
#include <string>

// The program's one error exception: a single, already formatted message text.
class CMyException : public std::exception
{
public:
    explicit CMyException(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};
