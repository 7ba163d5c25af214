.string s[9] = "é€�"
    if key(_left)
        frame
    end
