// Walks the words of one content-source line from a start, for the record
// readers of the data builder; every reader reports its own mistake through
// the source.
#pragma once

#include <string>

#include "lib/res/yResManager.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"

struct VRNDataCursor {
    VRNDataSource* s;
    size_t i;
    VRNDataFile* file;

    bool More() const { return i < s->words.size(); }
    bool AtBar() const { return More() && s->words[i] == "|"; }
    // A next word that is no "|"; what names the field missing otherwise.
    bool Need(const char* what)
    {
        if (More() && !AtBar())
            return true;
        return s->Fail("the line ends before %s", what);
    }
    bool Float(float* out, const char* what) { return Need(what) && s->Float(i++, out); }
    bool Int(long lo, long hi, long* out, const char* what)
    {
        return Need(what) && s->Int(i++, lo, hi, out);
    }
    bool Int(long lo, long hi, int* out, const char* what)
    {
        long value = 0;
        bool ok = Int(lo, hi, &value, what);
        *out = int(value);
        return ok;
    }
    bool End()
    {
        if (More())
            return s->Fail("'%s' after the last field", s->words[i].c_str());
        return true;
    }
    // A resource defined before, with one count taken; "-" is none where
    // optional.
    template <class T>
    bool Ref(const char* type, bool optional, T** out)
    {
        *out = nullptr;
        if (!Need(type))
            return false;
        if (optional && s->words[i] == "-") {
            i++;
            return true;
        }
        std::string name;
        if (!s->Name(i++, &name))
            return false;
        yRes* res = file->GetManager()->FindRes(name.c_str(), type);
        if (!res)
            return s->Fail("%s is no %s defined before", name.c_str(), type);
        *out = static_cast<T*>(res);
        return true;
    }
    // Words up to the next "|" or the end.
    size_t Run() const
    {
        size_t end = i;
        while (end < s->words.size() && s->words[end] != "|")
            end++;
        return end - i;
    }
    size_t Bars() const
    {
        size_t bars = 0;
        for (size_t k = i; k < s->words.size(); k++)
            bars += s->words[k] == "|";
        return bars;
    }
};
