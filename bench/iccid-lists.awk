# The benchmarks' lists, written into the current directory: 1.5 x n distinct 20-digit
# ICCIDs, "8986", an issuer (01, 03, 11), four random digits, the index k in nine
# digits (distinct without remembering any), the Luhn check digit. k < n goes to A,
# k >= n / 2 to B: half of each is shared. The random digits after the issuer put the
# lines in random order.
#
#   awk -v n=LINES [-v a=FILE -v b=FILE] [-v shapes=1] -f bench/iccid-lists.awk
#
# A and B go to a.txt and b.txt unless named. With shapes=1, the same lines in other
# shapes too: half-a, half-b (every other line "F" in place of its check digit);
# five-a, five-b (five shapes in turn: bare, "F", a trailing blank, quoted, labelled
# "ICCID:"); blank-b (B with a trailing blank on a fifth of its lines).
BEGIN {
    if (a == "") a = "a.txt"
    if (b == "") b = "b.txt"
    srand(20240611)
    split("01 03 11", issuers, " ")
    total = n + int(n / 2)
    for (k = 0; k < total; k++) {
        body = sprintf("8986%s%04d%09d", issuers[1 + int(rand() * 3)], int(rand() * 10000), k)
        sum = 0
        for (i = 1; i <= 19; i += 2) { v = substr(body, i, 1) * 2; sum += v > 9 ? v - 9 : v }
        for (i = 2; i <= 18; i += 2) sum += substr(body, i, 1)
        id = body ((9 * sum) % 10)
        inA = k < n
        inB = k >= int(n / 2)
        if (inA) print id > a
        if (inB) print id > b
        if (!shapes) continue
        half = k % 2 ? substr(id, 1, 19) "F" : id
        s = k % 5
        five = s == 1 ? substr(id, 1, 19) "F" : s == 2 ? id " " : s == 3 ? "\"" id "\"" : s == 4 ? "ICCID:" id : id
        if (inA) { print half > "half-a"; print five > "five-a" }
        if (inB) { print half > "half-b"; print five > "five-b"; print (k % 5 == 3 ? id " " : id) > "blank-b" }
    }
}
