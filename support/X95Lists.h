#pragma once
// String lists that own the objects attached to their lines.
#include "platform/StringList.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A list whose lines own their objects: clearing or destroying it frees them, last line first.
template <class T, class Text = QString> class TXStringlist : public TStringList<Text, std::unique_ptr<T>> {
    using Base = TStringList<Text, std::unique_ptr<T>>;

public:
    TXStringlist() = default;
    ~TXStringlist() override { freeObjects(); }

    void Clear() override
    {
        freeObjects();
        Base::Clear();
    }

    // Removes every line without freeing the objects: they are handed back in line order (lines without an
    // object give nothing), so the caller may add them to the list again.
    std::vector<std::unique_ptr<T>> StringListClear()
    {
        std::vector<std::unique_ptr<T>> objects;
        objects.reserve(static_cast<std::size_t>(this->Count()));
        for (int i = 0; i < this->Count(); ++i)
            if (auto object = this->TakeObject(i))
                objects.push_back(std::move(object));
        Base::Clear();
        return objects;
    }

    // Deletes a line and then frees its object; an index outside the list changes nothing.
    void AtFree(int index) noexcept
    {
        if (index < 0 || index >= this->Count())
            return;
        std::unique_ptr<T> object = this->TakeObject(index);
        this->Delete(index);
    }

private:
    void freeObjects() noexcept
    {
        for (int i = this->Count() - 1; i >= 0; --i)
            this->TakeObject(i).reset();
    }
};

// One text held as an object.
template <class Text> class TXStringOf {
public:
    explicit TXStringOf(Text value = Text()) : Value(std::move(value)) {}
    void Clear() { Value = Text(); }

    Text Value;
};
using TXString = TXStringOf<QString>;

// A list whose every line carries a second text in its own TXString.
template <class Text> class TXDoubleStringListOf : public TXStringlist<TXStringOf<Text>, Text> {
public:
    using Second = TXStringOf<Text>;

    // Copies the lines and second texts of another double list through this list's own adding (so sorted
    // mode and the duplicates policy apply). Any other kind of list raises and leaves this one unchanged.
    template <class Object> void Assign(const TStringList<Text, Object>& source)
    {
        const auto* other = dynamic_cast<const TXDoubleStringListOf*>(&source);
        if (!other)
            throw std::runtime_error("Assign de TXDoubleStringList impossible");
        if (other == this)
            return;
        this->Clear();
        for (int i = 0; i < other->Count(); ++i) {
            const Second* value = other->RItems(i);
            this->AddObject(other->Strings(i), std::make_unique<Second>(value ? value->Value : Text()));
        }
    }

    // The second text object of a line, or null when the line has none.
    Second* RItems(int index) const { return this->Objects(index).get(); }

    // Attaches a second text object to a line; the one attached before is handed back to the caller.
    std::unique_ptr<Second> WItems(int index, std::unique_ptr<Second> object)
    {
        return this->PutObject(index, std::move(object));
    }
};
using TXDoubleStringList = TXDoubleStringListOf<QString>;
