#pragma once
// An ordered list of text lines, each with an attached object: optional sorted mode with a duplicates
// policy and a binary search that compares without regard to the case of the letters A to Z.
#include <QString>
#include <QStringView>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

enum class TDuplicates {
    dupAccept, // a sorted list takes a line that is already present
    dupIgnore, // a sorted list adds nothing when the line is already present
};

// Three-way compare of two texts; without case sensitivity only A-Z and a-z are folded.
int compareListTexts(QStringView a, QStringView b, bool caseSensitive);
int compareListTexts(std::string_view a, std::string_view b, bool caseSensitive);

template <class Text> struct StringListView;
template <> struct StringListView<QString> {
    using type = QStringView;
};
template <> struct StringListView<std::string> {
    using type = std::string_view;
};

// Text is QString or std::string. Object is a pointer or a smart pointer; a default-constructed Object is
// "no object". The list frees nothing itself beyond what Object's own destructor does.
template <class Text, class Object> class TStringList {
public:
    using TextView = typename StringListView<Text>::type;

    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    virtual ~TStringList() = default;

    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    const Text& Strings(int index) const { return line(index).text; }
    const Object& Objects(int index) const { return line(index).object; }

    // Attaches an object to a line and gives back the one attached before.
    Object PutObject(int index, Object object)
    {
        return std::exchange(line(index).object, std::move(object));
    }
    // Detaches the object of a line and gives it back; the line stays without an object.
    Object TakeObject(int index) { return std::exchange(line(index).object, Object{}); }

    int Add(Text text) { return AddObject(std::move(text), Object{}); }

    // Appends the line, or in sorted mode inserts it at its place. In sorted mode with dupIgnore a line that
    // is already present adds nothing: the index of the present line is returned and the object is dropped.
    int AddObject(Text text, Object object)
    {
        int index = Count();
        if (sorted_ && Find(TextView(text), index) && duplicates_ == TDuplicates::dupIgnore)
            return index;
        lines_.insert(lines_.begin() + index, Line{std::move(text), std::move(object)});
        return index;
    }

    void Delete(int index)
    {
        line(index);
        lines_.erase(lines_.begin() + index);
    }

    virtual void Clear() { lines_.clear(); }

    void Exchange(int index1, int index2) { std::swap(line(index1), line(index2)); }

    // Ordered search of a sorted list: true when found; index is that of the line found (the first of equal
    // lines) or of the place where the text would be inserted.
    bool Find(TextView text, int& index) const
    {
        auto it = std::lower_bound(lines_.begin(), lines_.end(), text, [this](const Line& l, TextView t) {
            return compareListTexts(TextView(l.text), t, caseSensitive_) < 0;
        });
        index = static_cast<int>(it - lines_.begin());
        return it != lines_.end() && compareListTexts(TextView(it->text), text, caseSensitive_) == 0;
    }

    int IndexOf(TextView text) const
    {
        int index = -1;
        if (sorted_)
            return Find(text, index) ? index : -1;
        for (int i = 0; i < Count(); ++i)
            if (compareListTexts(TextView(lines_[i].text), text, caseSensitive_) == 0)
                return i;
        return -1;
    }

    template <class T> int IndexOfObject(const T* object) const
    {
        for (int i = 0; i < Count(); ++i)
            if (address(lines_[i].object) == object)
                return i;
        return -1;
    }

    bool Sorted() const noexcept { return sorted_; }
    // Turning sorted mode on sorts the lines present (equal lines keep their order).
    void SetSorted(bool sorted)
    {
        if (sorted && !sorted_)
            std::stable_sort(lines_.begin(), lines_.end(), [this](const Line& a, const Line& b) {
                return compareListTexts(TextView(a.text), TextView(b.text), caseSensitive_) < 0;
            });
        sorted_ = sorted;
    }
    TDuplicates Duplicates() const noexcept { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) noexcept { duplicates_ = duplicates; }
    bool CaseSensitive() const noexcept { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive) noexcept { caseSensitive_ = caseSensitive; }

private:
    struct Line {
        Text text;
        Object object;
    };

    static const void* address(const Object& object)
    {
        if constexpr (std::is_pointer_v<Object>)
            return object;
        else
            return object.get();
    }

    Line& line(int index)
    {
        checkIndex(index);
        return lines_[static_cast<std::size_t>(index)];
    }
    const Line& line(int index) const
    {
        checkIndex(index);
        return lines_[static_cast<std::size_t>(index)];
    }
    void checkIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }

    std::vector<Line> lines_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupAccept;
};
